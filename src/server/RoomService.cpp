#include "server/RoomService.h"

#include <cassert>
#include <cmath>
#include <iterator>
#include <memory>
#include <variant>

#include "protocol/CallCatalogue.h"
#include "protocol/Codec.h"
#include "protocol/RejoinMessages.h"
#include "protocol/ServerTime.h"
#include "protocol/Validation.h"

namespace server {

using protocol::ErrorCode;

namespace {

SharedBytes Shared(const protocol::ServerMessage& message) {
  return std::make_shared<const protocol::Bytes>(protocol::Encode(message));
}

std::uint8_t KindOf(const protocol::ClientMessage& message) {
  using K = protocol::Kind;
  static constexpr K kinds[] = {
      K::SetPlayer,      K::JoinRandom, K::CreateRoom,   K::LeaveRoom,     K::SetRoomState,
      K::Call,           K::GetTime,    K::JoinOrCreate, K::SignIn,        K::ReportScore,
      K::GetLeaderboard, K::GetRatings, K::Rejoin,       K::CreatePrivate, K::JoinPrivate};
  static_assert(std::size(kinds) == std::variant_size_v<protocol::ClientMessage>);
  return static_cast<std::uint8_t>(kinds[message.index()]);
}

// The address of "ADDRESS:PORT" or "[ADDRESS]:PORT": one client's machine,
// whichever port its connection came from.
std::string AddressOf(const std::string& peer) {
  const std::size_t colon = peer.rfind(':');
  return colon == std::string::npos ? peer : peer.substr(0, colon);
}

}  // namespace

RoomService::RoomService(Matchmaker& matchmaker, ServiceSettings settings, Logger log,
                         AccountStore* accounts, RoomStore* store)
    : matchmaker_(matchmaker),
      settings_(std::move(settings)),
      log_(std::move(log)),
      store_(store),
      accounts_(accounts) {
  if (accounts_ == nullptr) {
    AccountStore::OpenResult opened = AccountStore::OpenInMemory();
    if (!opened) {
      log_(opened.error + "; sign-in and leaderboards are refused");
    }
    ownAccounts_ = std::move(opened.store);
    accounts_ = ownAccounts_.get();
  }
}

Actions RoomService::Connect(ConnId conn, std::string peer, std::int64_t nowMs) {
  log_("connection " + std::to_string(conn) + " opened from " + peer);
  conns_.emplace(conn, Conn{std::move(peer),
                            "",
                            {},
                            RateLimiter(settings_.messagesPerSecond, settings_.burst, nowMs)});
  Actions out;
  out.sends.push_back({conn, Shared(protocol::Welcome{protocol::kProtocolVersion,
                                                      protocol::WrapServerTime(nowMs)})});
  return out;
}

Actions RoomService::Receive(ConnId id, std::span<const std::uint8_t> bytes, bool binary,
                             std::int64_t nowMs) {
  Actions out;
  auto it = conns_.find(id);
  if (it == conns_.end() || it->second.closing) {
    return out;
  }
  Conn& conn = it->second;
  if (!conn.limiter.Take(nowMs)) {
    Refuse(id, conn, ErrorCode::RateLimited, 0, out);
    return out;
  }
  if (!binary) {
    Refuse(id, conn, ErrorCode::Malformed, 0, out);
    return out;
  }
  protocol::Decoded<protocol::ClientMessage> decoded = protocol::DecodeClient(bytes);
  if (!decoded.message) {
    Refuse(id, conn, decoded.error, decoded.kind, out);
    return out;
  }
  Handle(id, conn, *decoded.message, nowMs, out);
  return out;
}

void RoomService::Handle(ConnId id, Conn& conn, const protocol::ClientMessage& message,
                         std::int64_t nowMs, Actions& out) {
  const std::uint8_t kind = KindOf(message);
  Room* room = nullptr;
  if (conn.room != 0) {
    room = &rooms_.at(conn.room);
  }

  if (refusingMatches_ && (std::holds_alternative<protocol::JoinRandom>(message) ||
                           std::holds_alternative<protocol::CreateRoom>(message) ||
                           std::holds_alternative<protocol::JoinOrCreate>(message) ||
                           std::holds_alternative<protocol::CreatePrivate>(message) ||
                           std::holds_alternative<protocol::JoinPrivate>(message))) {
    Refuse(id, conn, ErrorCode::Busy, kind, out);
    return;
  }
  // Shared matchmaking out of reach: a match made here alone would split the
  // players in two.
  if (!matchmaker_.Available() && (std::holds_alternative<protocol::JoinRandom>(message) ||
                                   std::holds_alternative<protocol::CreateRoom>(message) ||
                                   std::holds_alternative<protocol::JoinOrCreate>(message) ||
                                   std::holds_alternative<protocol::CreatePrivate>(message) ||
                                   std::holds_alternative<protocol::JoinPrivate>(message))) {
    Refuse(id, conn, ErrorCode::ServiceFailed, kind, out);
    return;
  }
  if (const auto* set = std::get_if<protocol::SetPlayer>(&message)) {
    if (auto error = protocol::Validation::Check(*set)) {
      Refuse(id, conn, *error, kind, out);
      return;
    }
    conn.nick = set->nick;
    conn.properties = set->properties;
    if (room) {
      Broadcast(*room, id, protocol::PlayerUpdated{InfoOf(conn)}, out);
    }
  } else if (std::holds_alternative<protocol::JoinRandom>(message)) {
    if (room) {
      Refuse(id, conn, ErrorCode::AlreadyInRoom, kind, out);
    } else if (!JoinAtRandom(id, conn, kind, nullptr, nowMs, out)) {
      Refuse(id, conn, ErrorCode::NoRoom, kind, out);
    }
  } else if (const auto* create = std::get_if<protocol::CreateRoom>(&message)) {
    if (auto error = protocol::Validation::Check(*create)) {
      Refuse(id, conn, *error, kind, out);
    } else if (room) {
      Refuse(id, conn, ErrorCode::AlreadyInRoom, kind, out);
    } else if (!Create(id, conn, *create, nowMs, out)) {
      Refuse(id, conn, ErrorCode::RoomNameTaken, kind, out);
    }
  } else if (const auto* either = std::get_if<protocol::JoinOrCreate>(&message)) {
    if (auto error = protocol::Validation::Check(either->room)) {
      Refuse(id, conn, *error, kind, out);
    } else if (room) {
      Refuse(id, conn, ErrorCode::AlreadyInRoom, kind, out);
    } else if (!JoinAtRandom(id, conn, kind, &either->room, nowMs, out) &&
               !Create(id, conn, either->room, nowMs, out)) {
      Refuse(id, conn, ErrorCode::RoomNameTaken, kind, out);
    }
  } else if (std::holds_alternative<protocol::LeaveRoom>(message)) {
    if (!room) {
      Refuse(id, conn, ErrorCode::NotInRoom, kind, out);
      return;
    }
    LeaveRoom(id, conn, protocol::LeaveCause::Left, nowMs, out);
    out.sends.push_back({id, Shared(protocol::LeftRoom{})});
  } else if (const auto* state = std::get_if<protocol::SetRoomState>(&message)) {
    if (!room) {
      Refuse(id, conn, ErrorCode::NotInRoom, kind, out);
      return;
    }
    if (room->Master() != conn.actor) {
      Refuse(id, conn, ErrorCode::NotMaster, kind, out);
      return;
    }
    room->SetState(state->open, state->visible);
    // A friend's room is never found at random, whatever its master says.
    matchmaker_.SetListed(room->Id(), room->Listed() && !privateRooms_.IsPrivate(room->Id()));
    Broadcast(*room, 0, protocol::RoomState{state->open, state->visible}, out);
  } else if (const auto* call = std::get_if<protocol::Call>(&message)) {
    if (auto error = protocol::Validation::Check(*call)) {
      Refuse(id, conn, *error, kind, out);
      return;
    }
    if (!room) {
      Refuse(id, conn, ErrorCode::NotInRoom, kind, out);
      return;
    }
    HandleCall(id, conn, *room, *call, nowMs, out);
  } else if (const auto* time = std::get_if<protocol::GetTime>(&message)) {
    out.sends.push_back({id, Shared(protocol::Time{time->token, protocol::WrapServerTime(nowMs)})});
  } else if (const auto* signIn = std::get_if<protocol::SignIn>(&message)) {
    SignIn(id, conn, *signIn, nowMs, out);
  } else if (const auto* report = std::get_if<protocol::ReportScore>(&message)) {
    ReportScore(id, conn, *report, out);
  } else if (const auto* board = std::get_if<protocol::GetLeaderboard>(&message)) {
    SendLeaderboard(id, conn, *board, out);
  } else if (const auto* ratings = std::get_if<protocol::GetRatings>(&message)) {
    SendRatings(id, conn, *ratings, out);
  } else if (const auto* rejoin = std::get_if<protocol::Rejoin>(&message)) {
    Rejoin(id, conn, *rejoin, nowMs, out);
  } else if (const auto* makePrivate = std::get_if<protocol::CreatePrivate>(&message)) {
    CreatePrivate(id, conn, *makePrivate, nowMs, out);
  } else if (const auto* joinPrivate = std::get_if<protocol::JoinPrivate>(&message)) {
    JoinPrivate(id, conn, *joinPrivate, nowMs, out);
  }
}

void RoomService::GiveSeats(const Room& room, Actions& out) {
  if (settings_.rejoinMs <= 0) {
    return;
  }
  const auto seconds = static_cast<std::uint32_t>(settings_.rejoinMs / 1000);
  for (const Room::Member& m : room.Members()) {
    const std::optional<std::string> token = Tokens::Generate();
    const std::optional<Tokens::Hash> hash = token ? Tokens::HashOf(*token) : std::nullopt;
    if (!hash) {
      // Without a token the seat is not kept: a drop then loses the match.
      log_("random source failed: no seat token for connection " + std::to_string(m.conn));
      continue;
    }
    conns_.at(m.conn).seat = *hash;
    seats_[*hash] = m.conn;
    out.sends.push_back({m.conn, Shared(protocol::Seat{*token, seconds})});
  }
}

bool RoomService::KeepSeat(ConnId id, Conn& conn, std::int64_t nowMs, Actions& out) {
  if (conn.away) {
    return true;
  }
  const auto it = rooms_.find(conn.room);
  if (!conn.seat || it == rooms_.end() || !it->second.GetMatch() || it->second.GetMatch()->Over()) {
    return false;
  }
  conn.away = true;
  conn.closing = true;
  conn.awayUntilMs = nowMs + settings_.rejoinMs;
  away_.push_back(id);
  log_("connection " + std::to_string(id) + " dropped; room " + std::to_string(conn.room) +
       " keeps the seat of actor " + std::to_string(conn.actor));
  Broadcast(it->second, id,
            protocol::Away{conn.actor, static_cast<std::uint32_t>(settings_.rejoinMs / 1000)}, out);
  Keep(it->second, true, nowMs, out);
  return true;
}

void RoomService::ReleaseSeat(ConnId id, std::int64_t nowMs, Actions& out) {
  LeaveRoom(id, conns_.at(id), protocol::LeaveCause::Disconnected, nowMs, out);
  std::erase(away_, id);
  conns_.erase(id);
  log_("connection " + std::to_string(id) + " closed");
}

void RoomService::Rejoin(ConnId id, Conn& conn, const protocol::Rejoin& request, std::int64_t nowMs,
                         Actions& out) {
  constexpr auto kind = static_cast<std::uint8_t>(protocol::Kind::Rejoin);
  if (auto error = protocol::Validation::Check(request)) {
    Refuse(id, conn, *error, kind, out);
    return;
  }
  if (conn.room != 0) {
    Refuse(id, conn, ErrorCode::AlreadyInRoom, kind, out);
    return;
  }
  const std::optional<Tokens::Hash> hash = conn.rejoinGuesses < settings_.maxRejoinGuesses
                                               ? Tokens::HashOf(request.token)
                                               : std::nullopt;
  const auto seat = hash ? seats_.find(*hash) : seats_.end();
  Conn* held = seat != seats_.end() ? &conns_.at(seat->second) : nullptr;
  Room* room = held && held->away && held->awayUntilMs > nowMs ? &rooms_.at(held->room) : nullptr;
  if (hash && seat == seats_.end() && store_ != nullptr) {
    if (const std::optional<ErrorCode> error = TakeOver(id, conn, *hash, nowMs, out)) {
      conn.rejoinGuesses += *error == ErrorCode::NoSeat;
      Refuse(id, conn, *error, kind, out);
    }
    return;
  }
  if (room == nullptr || room->GetMatch()->Over()) {
    ++conn.rejoinGuesses;
    Refuse(id, conn, ErrorCode::NoSeat, kind, out);
    return;
  }
  const ConnId from = seat->second;
  log_("connection " + std::to_string(id) + " took back the seat of actor " +
       std::to_string(held->actor) + " in room " + std::to_string(room->Id()) +
       " from connection " + std::to_string(from));
  conn.room = held->room;
  conn.actor = held->actor;
  conn.account = held->account;
  conn.nick = held->nick;
  conn.properties = held->properties;
  conn.seat = held->seat;
  seat->second = id;
  room->Replace(from, id);
  std::erase(away_, from);
  conns_.erase(from);
  const Match& match = *room->GetMatch();
  for (const protocol::ServerMessage& part :
       protocol::RejoinMessages(room->Name(), conn.actor, match.Moves(), match.Taken(conn.actor))) {
    out.sends.push_back({id, Shared(part)});
  }
  out.sends.push_back({id, Shared(match.ClocksNow())});
  Broadcast(*room, id, protocol::Back{conn.actor}, out);
  Keep(*room, true, nowMs, out);
}

void RoomService::HandleCall(ConnId id, Conn& conn, Room& room, const protocol::Call& call,
                             std::int64_t nowMs, Actions& out) {
  using protocol::CallCatalogue;
  Match* match = room.GetMatch();
  const ConnId except = call.target == protocol::Target::AllViaServer ? 0 : id;
  const protocol::Relayed relayed{conn.actor, protocol::WrapServerTime(nowMs), call.method,
                                  call.args};
  if (call.method == CallCatalogue::kMoveOpponentpiece) {
    if (!match || match->Over()) {
      Refuse(id, conn, ErrorCode::NotInMatch, static_cast<std::uint8_t>(protocol::Kind::Call), out);
      return;
    }
    if (call.seq) {
      const std::uint32_t taken = match->Taken(conn.actor);
      if (*call.seq <= taken) {
        // Sent again after a lost connection: judged and relayed already.
        out.sends.push_back({id, Shared(protocol::Ack{*call.seq})});
        return;
      }
      if (*call.seq != taken + 1) {
        Refuse(id, conn, ErrorCode::BadSequence, static_cast<std::uint8_t>(protocol::Kind::Call),
               out);
        return;
      }
    }
    const Match::Result result = match->Move(conn.actor, call.args, nowMs);
    if (result.relay) {
      Broadcast(room, except, relayed, out);
    }
    if (call.seq) {
      out.sends.push_back({id, Shared(protocol::Ack{*call.seq})});
    }
    Publish(room, result, nowMs, out);
    return;
  }
  // In a match the service finds every end itself: a player's claim of one
  // goes nowhere.
  if (match && call.method == CallCatalogue::kInstantGameOver) {
    return;
  }
  Broadcast(room, except, relayed, out);
  if (match && call.method == CallCatalogue::kChangeTurnData) {
    Publish(room, match->TurnChange(conn.actor, nowMs), nowMs, out);
  }
}

bool RoomService::Publish(Room& room, const Match::Result& result, std::int64_t nowMs,
                          Actions& out) {
  if (result.clocks) {
    Broadcast(room, 0, *result.clocks, out);
  }
  if (result.ended) {
    Broadcast(room, 0, *result.ended, out);
    log_("room " + std::to_string(room.Id()) + ": match ended, " +
         (result.ended->winner == 0 ? std::string("a draw")
                                    : "actor " + std::to_string(result.ended->winner) + " won") +
         " (verdict " + std::to_string(static_cast<int>(result.ended->reason)) + ")");
    RateMatch(room, *result.ended);
  }
  deadlines_.Set(room.Id(), room.GetMatch()->NextTickMs());
  return Keep(room, false, nowMs, out);
}

Actions RoomService::Tick(std::int64_t nowMs) {
  Actions out;
  for (RoomId id : deadlines_.Due(nowMs)) {
    Room& room = rooms_.at(id);
    Publish(room, room.GetMatch()->Tick(nowMs), nowMs, out);
  }
  if (store_ != nullptr) {
    store_->Tick(nowMs);
  }
  // A seat goes when its time is over or its match has ended without it.
  std::vector<ConnId> gone;
  for (ConnId id : away_) {
    const Conn& conn = conns_.at(id);
    const Match* match = rooms_.at(conn.room).GetMatch();
    if (conn.awayUntilMs <= nowMs || match->Over()) {
      gone.push_back(id);
    }
  }
  for (ConnId id : gone) {
    ReleaseSeat(id, nowMs, out);
  }
  return out;
}

template <class Request>
bool RoomService::Admit(ConnId id, Conn& conn, const Request& request, std::uint8_t kind,
                        Actions& out) {
  if (auto error = protocol::Validation::Check(request)) {
    Refuse(id, conn, *error, kind, out);
    return false;
  }
  if (accounts_ == nullptr) {
    Refuse(id, conn, ErrorCode::ServiceFailed, kind, out);
    return false;
  }
  return true;
}

bool RoomService::OnKnownBoard(ConnId id, Conn& conn, const std::string& board, std::uint8_t kind,
                               Actions& out) {
  for (const std::string& known : settings_.boards) {
    if (known == board) {
      return true;
    }
  }
  Refuse(id, conn, ErrorCode::UnknownBoard, kind, out);
  return false;
}

void RoomService::StoreFailed(ConnId id, Conn& conn, const std::string& what, std::uint8_t kind,
                              Actions& out) {
  log_("account store failed to " + what);
  Refuse(id, conn, ErrorCode::ServiceFailed, kind, out);
}

void RoomService::SignIn(ConnId id, Conn& conn, const protocol::SignIn& request, std::int64_t nowMs,
                         Actions& out) {
  constexpr auto kind = static_cast<std::uint8_t>(protocol::Kind::SignIn);
  if (!Admit(id, conn, request, kind, out)) {
    return;
  }
  if (!request.token.empty()) {
    std::optional<AccountStore::Account> account = AccountOf(id, conn, request.token, kind, out);
    if (!account) {
      return;
    }
    if (account->name != request.name && !accounts_->Rename(account->id, request.name)) {
      StoreFailed(id, conn, "rename account " + std::to_string(account->id), kind, out);
      return;
    }
    conn.account = account->id;
    log_("connection " + std::to_string(id) + " signed in as account " +
         std::to_string(account->id));
    out.sends.push_back({id, Shared(protocol::SignedIn{request.token, account->id, request.name})});
    return;
  }
  if (conn.createdAccount) {
    Refuse(id, conn, ErrorCode::AccountLimit, kind, out);
    return;
  }
  if (!newAccounts_) {
    newAccounts_.emplace(settings_.accountsPerSecond, settings_.accountBurst, nowMs);
  }
  // One address may not spend the whole service's allowance: the others
  // would get nothing but Busy.
  if (!AddressMayCreate(AddressOf(conn.peer), nowMs) || !newAccounts_->Take(nowMs)) {
    Refuse(id, conn, ErrorCode::Busy, kind, out);
    return;
  }
  const std::optional<std::string> token = Tokens::Generate();
  const std::optional<Tokens::Hash> hash = token ? Tokens::HashOf(*token) : std::nullopt;
  std::optional<AccountStore::Account> created =
      hash ? accounts_->Create(*hash, request.name) : std::nullopt;
  if (!created) {
    log_(std::string(token ? "account store failed to create an account" : "random source failed") +
         " for connection " + std::to_string(id));
    Refuse(id, conn, ErrorCode::ServiceFailed, kind, out);
    return;
  }
  conn.createdAccount = true;
  conn.account = created->id;
  log_("account " + std::to_string(created->id) + " created by connection " + std::to_string(id));
  out.sends.push_back({id, Shared(protocol::SignedIn{*token, created->id, created->name})});
}

void RoomService::ReportScore(ConnId id, Conn& conn, const protocol::ReportScore& request,
                              Actions& out) {
  constexpr auto kind = static_cast<std::uint8_t>(protocol::Kind::ReportScore);
  if (!Admit(id, conn, request, kind, out) || !OnKnownBoard(id, conn, request.board, kind, out)) {
    return;
  }
  std::optional<AccountStore::Account> account = AccountOf(id, conn, request.token, kind, out);
  if (!account) {
    return;
  }
  const std::optional<std::int64_t> stored =
      accounts_->Report(account->id, request.board, request.score);
  if (!stored) {
    StoreFailed(id, conn, "keep a score of account " + std::to_string(account->id), kind, out);
    return;
  }
  out.sends.push_back({id, Shared(protocol::ScoreReported{request.board, *stored})});
}

void RoomService::SendLeaderboard(ConnId id, Conn& conn, const protocol::GetLeaderboard& request,
                                  Actions& out) {
  constexpr auto kind = static_cast<std::uint8_t>(protocol::Kind::GetLeaderboard);
  std::optional<std::uint32_t> asker;
  if (!Admit(id, conn, request, kind, out) || !OnKnownBoard(id, conn, request.board, kind, out) ||
      !AskerOf(id, conn, request.token, kind, out, asker)) {
    return;
  }
  std::optional<AccountStore::Ranking> ranking =
      accounts_->Top(request.board, request.count, asker);
  if (!ranking) {
    StoreFailed(id, conn, "read a leaderboard", kind, out);
    return;
  }
  protocol::Leaderboard answer{request.board, ranking->total, {}, {}};
  for (const AccountStore::Entry& e : ranking->top) {
    answer.entries.push_back({e.rank, e.name, e.score});
  }
  if (ranking->own) {
    answer.own.push_back({ranking->own->rank, ranking->own->name, ranking->own->score});
  }
  out.sends.push_back({id, Shared(answer)});
}

void RoomService::RateMatch(const Room& room, const protocol::MatchEnded& verdict) {
  // Only a match between two signed-in accounts is rated.
  std::uint32_t accounts[2] = {0, 0};
  for (const Room::Member& m : room.Members()) {
    if (m.actor == 1 || m.actor == 2) {
      accounts[m.actor - 1] = conns_.at(m.conn).account;
    }
  }
  if (accounts_ == nullptr || accounts[0] == 0 || accounts[1] == 0 || accounts[0] == accounts[1]) {
    return;
  }
  const AccountStore::Result<Glicko2::Rating> white = accounts_->RatingOf(accounts[0]);
  const AccountStore::Result<Glicko2::Rating> black = accounts_->RatingOf(accounts[1]);
  if (!white.value || !black.value) {
    log_("account store failed to read the ratings of room " + std::to_string(room.Id()));
    return;
  }
  const double whiteScore = verdict.winner == 0 ? 0.5 : verdict.winner == 1 ? 1.0 : 0.0;
  const Glicko2::Game whiteGame{*black.value, whiteScore};
  const Glicko2::Game blackGame{*white.value, 1.0 - whiteScore};
  const AccountStore::RatedPlayer w{
      accounts[0], Glicko2::Update(*white.value, {&whiteGame, 1}, settings_.ratingTau),
      verdict.winner == 1};
  const AccountStore::RatedPlayer b{
      accounts[1], Glicko2::Update(*black.value, {&blackGame, 1}, settings_.ratingTau),
      verdict.winner == 2};
  if (!accounts_->StoreMatch(w, b)) {
    log_("account store failed to keep the ratings of room " + std::to_string(room.Id()));
  }
}

void RoomService::SendRatings(ConnId id, Conn& conn, const protocol::GetRatings& request,
                              Actions& out) {
  constexpr auto kind = static_cast<std::uint8_t>(protocol::Kind::GetRatings);
  std::optional<std::uint32_t> asker;
  if (!Admit(id, conn, request, kind, out) || !AskerOf(id, conn, request.token, kind, out, asker)) {
    return;
  }
  std::optional<AccountStore::RatingRanking> ranking = accounts_->TopRatings(request.count, asker);
  if (!ranking) {
    StoreFailed(id, conn, "read the ratings", kind, out);
    return;
  }
  const auto entry = [](const AccountStore::RatingEntry& e) {
    return protocol::RatingEntry{e.rank, e.name, std::llround(e.rating.rating),
                                 std::llround(e.rating.deviation), e.wins};
  };
  protocol::Ratings answer{ranking->total, {}, {}};
  for (const AccountStore::RatingEntry& e : ranking->top) {
    answer.entries.push_back(entry(e));
  }
  if (ranking->own) {
    answer.own.push_back(entry(*ranking->own));
  }
  out.sends.push_back({id, Shared(answer)});
}

bool RoomService::AskerOf(ConnId id, Conn& conn, const std::string& token, std::uint8_t kind,
                          Actions& out, std::optional<std::uint32_t>& asker) {
  if (token.empty()) {
    return true;
  }
  const std::optional<AccountStore::Account> account = AccountOf(id, conn, token, kind, out);
  if (account) {
    asker = account->id;
  }
  return account.has_value();
}

std::optional<AccountStore::Account> RoomService::AccountOf(ConnId id, Conn& conn,
                                                            const std::string& token,
                                                            std::uint8_t kind, Actions& out) {
  assert(accounts_ != nullptr);  // the request was admitted
  const std::optional<Tokens::Hash> hash = Tokens::HashOf(token);
  AccountStore::Result<AccountStore::Account> found =
      hash ? accounts_->Find(*hash) : AccountStore::Result<AccountStore::Account>{};
  if (!found.ok) {
    StoreFailed(id, conn, "look up an account for connection " + std::to_string(id), kind, out);
    return std::nullopt;
  }
  if (!found.value) {
    Refuse(id, conn, ErrorCode::UnknownAccount, kind, out);
    return std::nullopt;
  }
  return found.value;
}

bool RoomService::AddressMayCreate(const std::string& address, std::int64_t nowMs) {
  // Addresses whose buckets have refilled are forgotten, so that the table
  // stays as small as the addresses that made accounts lately.
  if (newAccountsByAddress_.size() >= 4096) {
    std::erase_if(newAccountsByAddress_,
                  [nowMs](const auto& entry) { return entry.second.Full(nowMs); });
  }
  auto it = newAccountsByAddress_.find(address);
  if (it == newAccountsByAddress_.end()) {
    it = newAccountsByAddress_
             .try_emplace(address, settings_.accountsPerAddressPerSecond,
                          settings_.accountAddressBurst, nowMs)
             .first;
  }
  return it->second.Take(nowMs);
}

bool RoomService::JoinAtRandom(ConnId id, Conn& conn, std::uint8_t kind,
                               const protocol::CreateRoom* orCreate, std::int64_t nowMs,
                               Actions& out) {
  std::optional<Matchmaker::Place> found = matchmaker_.TakePlace();
  if (!found) {
    return false;
  }
  const auto it = rooms_.find(found->room);
  if (it == rooms_.end()) {
    if (found->process == 0 || found->process == settings_.process) {
      // A room this process no longer has: forgotten, and nothing found.
      matchmaker_.Remove(found->room);
      return false;
    }
    HandOver(id, conn, *found, kind, orCreate, out);
    return true;
  }
  Room& joined = it->second;
  Enter(id, conn, joined, nowMs, out);
  log_("connection " + std::to_string(id) + " joined room " + std::to_string(joined.Id()));
  return true;
}

void RoomService::HandOver(ConnId id, const Conn& conn, const Matchmaker::Place& place,
                           std::uint8_t kind, const protocol::CreateRoom* orCreate, Actions& out) {
  Handover handover{id,
                    place.room,
                    place.process,
                    conn.peer,
                    {conn.nick, conn.properties},
                    conn.account,
                    conn.createdAccount,
                    static_cast<std::uint32_t>(conn.violations),
                    static_cast<std::uint32_t>(conn.rejoinGuesses),
                    kind,
                    orCreate ? std::optional(*orCreate) : std::nullopt};
  out.handovers.push_back(std::move(handover));
  log_("connection " + std::to_string(id) + " goes to room " + std::to_string(place.room) +
       " on process " + std::to_string(place.process));
  conns_.erase(id);
}

Actions RoomService::Adopt(ConnId id, const Handover& handover, std::int64_t nowMs) {
  Actions out;
  Conn& conn =
      conns_
          .try_emplace(id, Conn{handover.peer, handover.player.nick, handover.player.properties,
                                RateLimiter(settings_.messagesPerSecond, settings_.burst, nowMs)})
          .first->second;
  conn.account = handover.account;
  conn.createdAccount = handover.createdAccount;
  conn.violations = static_cast<int>(handover.violations);
  conn.rejoinGuesses = static_cast<int>(handover.rejoinGuesses);
  log_("connection " + std::to_string(id) + " came from another process (its connection " +
       std::to_string(handover.conn) + " there) from " + handover.peer);
  const auto it = rooms_.find(handover.room);
  // The room may have emptied or filled while the player was on its way.
  if (it != rooms_.end() && !it->second.Full()) {
    Enter(id, conn, it->second, nowMs, out);
    log_("connection " + std::to_string(id) + " joined room " + std::to_string(handover.room));
  } else if (!handover.orCreate) {
    Refuse(id, conn, ErrorCode::NoRoom, handover.kind, out);
  } else if (!Create(id, conn, *handover.orCreate, nowMs, out)) {
    Refuse(id, conn, ErrorCode::RoomNameTaken, handover.kind, out);
  }
  return out;
}

bool RoomService::Create(ConnId id, Conn& conn, const protocol::CreateRoom& options,
                         std::int64_t nowMs, Actions& out) {
  const RoomId roomId = matchmaker_.NewRoomId();
  if (!matchmaker_.Create(roomId, options.name, options.maxPlayers - 1,
                          options.open && options.visible)) {
    return false;
  }
  Room& created = rooms_
                      .try_emplace(roomId, roomId, options.name, options.maxPlayers, options.open,
                                   options.visible)
                      .first->second;
  log_("room " + std::to_string(roomId) + " created by connection " + std::to_string(id) +
       " with " + std::to_string(options.maxPlayers) + " places");
  Enter(id, conn, created, nowMs, out);
  return true;
}

void RoomService::Enter(ConnId id, Conn& conn, Room& room, std::int64_t nowMs, Actions& out) {
  conn.room = room.Id();
  conn.actor = room.Add(id);
  protocol::Joined joined{room.Name(),    conn.actor, room.Master(), room.Capacity(), room.Open(),
                          room.Visible(), {}};
  for (const Room::Member& m : room.Members()) {
    joined.players.push_back(InfoOf(conns_.at(m.conn)));
  }
  out.sends.push_back({id, Shared(joined)});
  Broadcast(room, id, protocol::PlayerEntered{InfoOf(conn)}, out);
  // The first pairing of a room of two is its match, actor 1 white and 2 black.
  if (room.Capacity() == 2 && room.Full() && !room.GetMatch()) {
    room.StartMatch(settings_.match, nowMs);
    deadlines_.Set(room.Id(), room.GetMatch()->NextTickMs());
    GiveSeats(room, out);
    Keep(room, true, nowMs, out);
  }
}

void RoomService::LeaveRoom(ConnId id, Conn& conn, protocol::LeaveCause cause, std::int64_t nowMs,
                            Actions& out) {
  auto it = rooms_.find(conn.room);
  assert(it != rooms_.end());
  Room& room = it->second;
  if (Match* match = room.GetMatch()) {
    // A match left is over: nothing of it is kept to take over.
    Publish(room, match->Leave(conn.actor, nowMs), nowMs, out);
  }
  const Room::Removal removal = room.Remove(id);
  conn.room = 0;
  conn.actor = 0;
  // A seat's token serves its own match only.
  if (conn.seat) {
    seats_.erase(*conn.seat);
    conn.seat.reset();
  }
  if (room.Empty()) {
    deadlines_.Remove(room.Id());
    matchmaker_.Remove(room.Id());
    privateRooms_.Remove(room.Id());
    log_("room " + std::to_string(room.Id()) + " closed");
    rooms_.erase(it);
    return;
  }
  matchmaker_.ReleasePlace(room.Id());
  Broadcast(room, 0, protocol::PlayerLeft{removal.actor, cause}, out);
  if (removal.newMaster) {
    Broadcast(room, 0, protocol::MasterChanged{*removal.newMaster}, out);
  }
}

Actions RoomService::Closing(ConnId id, std::int64_t nowMs, bool byPeer) {
  Actions out;
  auto it = conns_.find(id);
  if (it == conns_.end()) {
    return out;
  }
  if (byPeer && it->second.away) {
    ReleaseSeat(id, nowMs, out);  // its end was seen before its close frame
    return out;
  }
  it->second.closing = true;
  if (it->second.room != 0 && (byPeer || !KeepSeat(id, it->second, nowMs, out))) {
    LeaveRoom(id, it->second, protocol::LeaveCause::Disconnected, nowMs, out);
  }
  return out;
}

Actions RoomService::Disconnect(ConnId id, std::int64_t nowMs) {
  Actions out;
  auto it = conns_.find(id);
  if (it == conns_.end()) {
    return out;
  }
  if (it->second.room != 0 && KeepSeat(id, it->second, nowMs, out)) {
    return out;
  }
  if (it->second.room != 0) {
    LeaveRoom(id, it->second, protocol::LeaveCause::Disconnected, nowMs, out);
  }
  conns_.erase(it);
  log_("connection " + std::to_string(id) + " closed");
  return out;
}

Actions RoomService::Shutdown() {
  Actions out;
  for (auto& [id, conn] : conns_) {
    out.closes.push_back({id, protocol::CloseCode::GoingAway, "server stopping"});
  }
  for (const auto& [id, room] : rooms_) {
    matchmaker_.Remove(id);
    log_("room " + std::to_string(id) + " closed");
  }
  rooms_.clear();
  privateRooms_ = {};
  // The matches stay kept, for the players to go on with elsewhere.
  if (store_ != nullptr) {
    store_->Release();
  }
  deadlines_.Clear();
  seats_.clear();
  away_.clear();
  conns_.clear();
  return out;
}

void RoomService::NoteViolation(ConnId id, std::string_view what) {
  auto it = conns_.find(id);
  const std::string peer = it == conns_.end() ? std::string("?") : it->second.peer;
  log_("violation: " + std::string(what) + " from " + peer + " (connection " + std::to_string(id) +
       ")");
}

const Room* RoomService::RoomOf(ConnId conn) const {
  auto it = conns_.find(conn);
  if (it == conns_.end() || it->second.room == 0) {
    return nullptr;
  }
  return &rooms_.at(it->second.room);
}

void RoomService::Refuse(ConnId id, Conn& conn, ErrorCode code, std::uint8_t kind, Actions& out) {
  out.sends.push_back({id, Shared(protocol::Error{code, kind})});
  if (!protocol::IsViolation(code)) {
    return;
  }
  ++conn.violations;
  log_("violation: " + std::string(protocol::ErrorName(code)) + " from " + conn.peer +
       " (connection " + std::to_string(id) + ", " + std::to_string(conn.violations) + " of " +
       std::to_string(settings_.maxViolations) + ")");
  if (conn.violations >= settings_.maxViolations) {
    conn.closing = true;
    out.closes.push_back({id, protocol::CloseCode::TooManyViolations, "too many violations"});
  }
}

void RoomService::Broadcast(const Room& room, ConnId except, const protocol::ServerMessage& message,
                            Actions& out) const {
  SharedBytes bytes;
  for (const Room::Member& m : room.Members()) {
    if (m.conn == except || conns_.at(m.conn).away) {
      continue;
    }
    if (!bytes) {
      bytes = Shared(message);
    }
    out.sends.push_back({m.conn, bytes});
  }
}

protocol::PlayerInfo RoomService::InfoOf(const Conn& conn) const {
  return {conn.actor, conn.nick, conn.properties};
}

}  // namespace server
