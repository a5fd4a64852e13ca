#include "services/GamesService.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Settings.h"
#include "engine/net/RoomClient.h"
#include "match/MatchContext.h"
#include "match/PlayerProfile.h"
#include "protocol/Validation.h"
#include "services/AccountToken.h"

GamesService* GamesService::instance = nullptr;

namespace {

using protocol::Kind;

template <class T>
const T* As(const protocol::ServerMessage* message) {
  return message ? std::get_if<T>(message) : nullptr;
}

}  // namespace

GamesService& GamesService::Get(engine::Engine& e) {
  if (instance != nullptr && &instance->engine() == &e) {
    return *instance;
  }
  engine::GameObject& object = e.CreateObject(kObjectName);
  e.DontDestroyOnLoad(object);
  GamesService& service = object.AddComponent<GamesService>();
  instance = &service;
  return service;
}

GamesService::GamesService() = default;

GamesService::~GamesService() {
  if (instance == this) {
    instance = nullptr;
  }
}

void GamesService::Awake() {
  instance = this;
  shared_ = engine::RoomClient::Of(engine());
  if (shared_) {
    shared_->AddListener(matchConnection_);
    SignInMatchConnection();
  }
}

void GamesService::OnDestroy() {
  // The scene's behaviours are going too: nobody hears of what is pending.
  signInWaiters_.clear();
  waiting_.clear();
  sent_.clear();
  if (hook_ != 0) {
    engine().RemoveFrameHook(hook_);
    hook_ = 0;
  }
  client_.reset();
  // The game's connection outlives the engine.
  if (shared_) {
    shared_->RemoveListener(matchConnection_);
  }
  shared_ = nullptr;
  if (instance == this) {
    instance = nullptr;
  }
}

void GamesService::Authenticate(SignInDone done) {
  signInWaiters_.push_back(std::move(done));
  if (state_ == State::Ready) {
    SendSignIn();  // again, and so the answer comes as it would the first time
  } else {
    Connect();
  }
}

void GamesService::ReportScore(std::int64_t score, const std::string& board,
                               std::function<void(bool)> done) {
  Request r;
  r.kind = Kind::ReportScore;
  r.board = board;
  r.score = score;
  r.done = [done = std::move(done)](const protocol::ServerMessage* answer) {
    done(As<protocol::ScoreReported>(answer) != nullptr);
  };
  Send(std::move(r));
}

void GamesService::LoadScores(const std::string& board, std::uint32_t count,
                              std::function<void(const Scores&)> done) {
  Request r;
  r.kind = Kind::GetLeaderboard;
  r.board = board;
  r.count = count;
  r.done = [done = std::move(done)](const protocol::ServerMessage* answer) {
    Scores scores;
    if (const auto* got = As<protocol::Leaderboard>(answer)) {
      scores.ok = true;
      scores.total = got->total;
      scores.top = got->entries;
      if (!got->own.empty()) {
        scores.own = got->own.front();
      }
    }
    done(scores);
  };
  Send(std::move(r));
}

void GamesService::LoadRatings(std::uint32_t count, std::function<void(const Ratings&)> done) {
  Request r;
  r.kind = Kind::GetRatings;
  r.count = count;
  r.done = [done = std::move(done)](const protocol::ServerMessage* answer) {
    Ratings ratings;
    if (const auto* got = As<protocol::Ratings>(answer)) {
      ratings.ok = true;
      ratings.total = got->total;
      ratings.top = got->entries;
      if (!got->own.empty()) {
        ratings.own = got->own.front();
      }
    }
    done(ratings);
  };
  Send(std::move(r));
}

void GamesService::ShowLeaderboardUI() {
  if (showLeaderboard) {
    showLeaderboard();
  } else {
    engine::Log::Info("games service: this scene has no leaderboard screen");
  }
}

void GamesService::Send(Request request) {
  if (state_ != State::Ready) {
    waiting_.push_back(std::move(request));
    Connect();
    return;
  }
  // A profile made or renamed since the sign-in: the account is renamed
  // first (answers come in order), so the board never shows a stale name.
  if (PlayerName() != account_.name) {
    SendSignIn();
  }
  protocol::ClientMessage message;
  if (request.kind == Kind::ReportScore) {
    message = protocol::ReportScore{*token_, request.board, request.score};
  } else if (request.kind == Kind::GetRatings) {
    message = protocol::GetRatings{*token_, request.count};
  } else {
    message = protocol::GetLeaderboard{*token_, request.board, request.count};
  }
  if (!client_->Send(message)) {
    // Not connected after all: the disconnection that follows fails it.
    waiting_.push_back(std::move(request));
    return;
  }
  sent_.push_back(std::move(request));
}

void GamesService::Connect() {
  if (state_ != State::Idle) {
    return;
  }
  if (!client_) {
    client_ = std::make_unique<engine::RoomClient>();
    client_->AddListener(*this);
    // Pumped by this service itself, not attached: the game's own room
    // client is the one the engine knows.
    engine::RoomClient* client = client_.get();
    hook_ = engine().AddFrameHook([client](std::int64_t now) { client->Pump(now); });
  }
  if (const engine::RoomClient* shared = engine::RoomClient::Of(engine())) {
    client_->SetUrl(shared->url());
  } else if (const std::string setting = engine().settings().Get("rooms"); !setting.empty()) {
    std::string error;
    if (std::optional<engine::RoomUrl> url = engine::RoomUrl::Parse(setting, error)) {
      client_->SetUrl(*url);
    } else {
      engine::Log::Warning("games service: " + error);
    }
  }
  state_ = State::Connecting;
  if (!client_->Connect()) {
    state_ = State::Idle;
    FailAll("the connection is still closing");
  }
}

void GamesService::OnConnectedToMaster() {
  state_ = State::SigningIn;
  SendSignIn();
}

void GamesService::SendSignIn() {
  // The file is read at every sign-in, so a mode widened since is narrowed;
  // without a usable file the token of this run, if any, still serves.
  AccountToken::ReadResult stored = AccountToken::Read(DataDirectory());
  if (!stored.note.empty()) {
    engine::Log::Warning(stored.note);
  }
  if (stored.token) {
    token_ = std::move(stored.token);
  }
  Request r;
  r.kind = Kind::SignIn;
  r.done = [this](const protocol::ServerMessage* answer) {
    if (const auto* in = As<protocol::SignedIn>(answer)) {
      SignedIn(*in);
    }
  };
  if (client_->Send(protocol::SignIn{token_.value_or(""), PlayerName()})) {
    sent_.push_back(std::move(r));
  }
}

void GamesService::SignedIn(const protocol::SignedIn& answer) {
  if (!protocol::Validation::IsToken(answer.token)) {
    FailAll("the service answered the sign-in with no token");
    client_->Disconnect();
    return;
  }
  if (answer.token != token_) {
    std::string error;
    if (!AccountToken::Write(DataDirectory(), answer.token, error)) {
      // The account works for this run; the next one makes another.
      engine::Log::Warning("games account: " + error);
    }
    token_ = answer.token;
    matchSignedIn_ = false;  // with the token the service no longer knows
  }
  account_ = answer;
  state_ = State::Ready;
  SignInMatchConnection();
  std::vector<SignInDone> waiters = std::move(signInWaiters_);
  signInWaiters_.clear();
  const std::string id = std::to_string(answer.account);
  for (SignInDone& done : waiters) {
    done(true, answer.name, id, false);
  }
  std::deque<Request> waiting = std::move(waiting_);
  waiting_.clear();
  for (Request& r : waiting) {
    Send(std::move(r));
  }
}

void GamesService::OnOtherMessage(std::span<const std::uint8_t>,
                                  const protocol::ServerMessage* decoded) {
  if (As<protocol::SignedIn>(decoded)) {
    Answer(Kind::SignIn, decoded);
  } else if (As<protocol::ScoreReported>(decoded)) {
    Answer(Kind::ReportScore, decoded);
  } else if (As<protocol::Leaderboard>(decoded)) {
    Answer(Kind::GetLeaderboard, decoded);
  } else if (As<protocol::Ratings>(decoded)) {
    Answer(Kind::GetRatings, decoded);
  }
}

void GamesService::OnRequestRefused(protocol::ErrorCode code, std::uint8_t requestKind) {
  auto kind = static_cast<Kind>(requestKind);
  // A request dropped unread (over the rate limit) names no kind; the service
  // answers in order, so it is the oldest one waiting.
  if (requestKind == 0 && !sent_.empty()) {
    kind = sent_.front().kind;
  }
  if (kind != Kind::SignIn && kind != Kind::ReportScore && kind != Kind::GetLeaderboard &&
      kind != Kind::GetRatings) {
    return;
  }
  const std::string why(protocol::ErrorName(code));
  if (kind == Kind::SignIn && code == protocol::ErrorCode::UnknownAccount && token_ &&
      !triedAfresh_) {
    // The service lost its accounts: keep the old token aside and start anew.
    engine::Log::Warning("games service: the service does not know this account; signing in anew");
    if (!sent_.empty()) {
      sent_.pop_front();
    }
    AccountToken::SetAside(DataDirectory());
    token_.reset();
    triedAfresh_ = true;
    SendSignIn();
    return;
  }
  engine::Log::Warning("games service refused a request: " + why);
  if (kind == Kind::SignIn) {
    // Nothing can be done without an account: start over next time.
    FailAll("sign-in refused: " + why);
    client_->Disconnect();
    return;
  }
  Answer(kind, nullptr);
}

void GamesService::Answer(Kind kind, const protocol::ServerMessage* message) {
  if (sent_.empty() || sent_.front().kind != kind) {
    engine::Log::Warning("games service: an answer that matches no request");
    FailAll("the service's answers are out of step");
    client_->Disconnect();
    return;
  }
  Request r = std::move(sent_.front());
  sent_.pop_front();
  if (r.done) {
    r.done(message);
  }
}

void GamesService::OnDisconnected(engine::DisconnectCause, const std::string& reason) {
  state_ = State::Idle;
  triedAfresh_ = false;
  FailAll(reason);
}

void GamesService::FailAll(const std::string& why) {
  const bool anything = !signInWaiters_.empty() || !waiting_.empty() || !sent_.empty();
  std::vector<SignInDone> waiters = std::move(signInWaiters_);
  std::deque<Request> requests = std::move(sent_);
  for (Request& r : waiting_) {
    requests.push_back(std::move(r));
  }
  signInWaiters_.clear();
  waiting_.clear();
  sent_.clear();
  if (anything) {
    // Offline play never needs the service, and the leaderboard screen says
    // so itself when it is opened: not a line for every start.
    engine::Log::Info("games service unavailable: " + why);
  }
  for (SignInDone& done : waiters) {
    done(false, "", "", false);
  }
  for (Request& r : requests) {
    if (r.done && r.kind != Kind::SignIn) {
      r.done(nullptr);
    }
  }
}

void GamesService::MatchConnection::OnConnectedToMaster() {
  service_.matchSignedIn_ = false;
  service_.SignInMatchConnection();
}

void GamesService::MatchConnection::OnDisconnected(engine::DisconnectCause, const std::string&) {
  service_.matchSignedIn_ = false;
}

void GamesService::SignInMatchConnection() {
  if (!shared_ || matchSignedIn_ || !shared_->IsConnected()) {
    return;
  }
  std::optional<std::string> token = token_;
  if (!token) {
    token = AccountToken::Read(DataDirectory()).token;
  }
  if (token) {
    matchSignedIn_ = shared_->Send(protocol::SignIn{*token, PlayerName()});
  }
}

std::filesystem::path GamesService::DataDirectory() const {
  if (!dataDir_.empty() || !engine().hasPrefs()) {
    return dataDir_;
  }
  return engine().prefs().File().parent_path();
}

std::string GamesService::PlayerName() const {
  std::string player = MatchContext::Current().m_MyPlayerName;
  if (engine().hasPrefs()) {
    if (auto profile = ParsePlayerProfile(engine().prefs().GetString("PLAYERDATA"))) {
      player = profile->name;
    }
  }
  // The board shows names on other players' screens: only clean ones travel.
  return protocol::Validation::IsCleanName(player) ? player : "Player";
}
