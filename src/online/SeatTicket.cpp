/*
 * Keeps a match seat as one small JSON object in a private file and reads it back after a restart.
 * Read passes the stored text to FromJson, which gives a ticket only when all ten members are
 * present with the right type and the range checks pass. Text that fails there costs the file its
 * place: Read deletes it and says why in the note.
 */
#include "online/SeatTicket.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/PrivateFile.h"
#include "protocol/Validation.h"

namespace {

using Json = nlohmann::ordered_json;
constexpr std::size_t kMaxBytes = 4096;

}  // namespace

// The keys must stay the same as those FromJson looks up; two differ from their fields, "history"
// for historyId and "until" for untilMs.
std::string SeatTicket::ToJson() const {
  Json j;
  j["token"] = token;
  j["url"] = url;
  j["room"] = room;
  j["actor"] = actor;
  j["opponentActor"] = opponentActor;
  j["opponent"] = opponent;
  j["opponentAvatar"] = opponentAvatar;
  j["history"] = historyId;
  j["seconds"] = seconds;
  j["until"] = untilMs;
  return j.dump();
}

std::optional<SeatTicket> SeatTicket::FromJson(std::string_view text, std::string* why) {
  // With exceptions off, broken text gives a discarded value that is not an object, so it fails
  // the same test as a valid array or number.
  const Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  const auto fail = [why](const char* what) -> std::optional<SeatTicket> {
    if (why) {
      *why = what;
    }
    return std::nullopt;
  };
  if (!j.is_object()) {
    return fail("not a JSON object");
  }
  // The pointer returned points into j, so it holds only while j lives; the strings are copied
  // into the ticket before the return.
  const auto text_of = [&j](const char* key) -> const std::string* {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  // Read as 64 bits so that the ranges are checked before narrowing: an actor of 4294967297 is
  // refused here, while a cast to 32 bits first would have made it 1.
  const auto number_of = [&j](const char* key) -> std::optional<std::int64_t> {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) {
      return std::nullopt;
    }
    return it->get<std::int64_t>();
  };
  SeatTicket t;
  const std::string* token = text_of("token");
  const std::string* url = text_of("url");
  const std::string* room = text_of("room");
  const std::string* opponent = text_of("opponent");
  const auto actor = number_of("actor");
  const auto opponentActor = number_of("opponentActor");
  const auto avatar = number_of("opponentAvatar");
  const auto history = number_of("history");
  const auto until = number_of("until");
  const auto seconds = number_of("seconds");
  if (!token || !url || !room || !opponent || !actor || !opponentActor || !avatar || !history ||
      !until || !seconds) {
    return fail("a member is missing or of the wrong type");
  }
  const auto actorOk = [](std::int64_t a) { return a == 1 || a == 2; };
  // The two seats must be 1 and 2, one each. Zero seconds passes, and the upper bound is one day.
  // The url, room and until are checked for type only: RejoinStoredMatch parses the url, and
  // RejoinOffer compares until with the clock.
  if (!protocol::Validation::IsToken(*token) || !actorOk(*actor) || !actorOk(*opponentActor) ||
      *actor == *opponentActor || *avatar < 0 || *avatar > 5 || *history < 0 ||
      *history > INT32_MAX || *seconds < 0 || *seconds > 86400 ||
      !protocol::Validation::IsCleanName(*opponent)) {
    return fail("a member holds what no seat has");
  }
  t.token = *token;
  t.url = *url;
  t.room = *room;
  t.actor = static_cast<std::uint32_t>(*actor);
  t.opponentActor = static_cast<std::uint32_t>(*opponentActor);
  t.opponent = *opponent;
  t.opponentAvatar = static_cast<int>(*avatar);
  t.historyId = static_cast<int>(*history);
  t.untilMs = *until;
  t.seconds = static_cast<std::uint32_t>(*seconds);
  return t;
}

std::optional<SeatTicket> SeatTicket::Read(const std::filesystem::path& dir, std::string* note) {
  const engine::PrivateFile::ReadResult read =
      engine::PrivateFile::Read(dir / kFileName, kMaxBytes);
  if (note) {
    *note = read.note;
  }
  if (!read.text) {
    return std::nullopt;
  }
  std::string why;
  std::optional<SeatTicket> ticket = FromJson(*read.text, &why);
  if (!ticket) {
    // A seat that cannot be read takes nobody back; it is no one's data.
    Remove(dir);
    if (note) {
      *note = "the stored match seat is unreadable (" + why + "); removed";
    }
  }
  return ticket;
}

bool SeatTicket::Write(const std::filesystem::path& dir, std::string& error) const {
  return engine::PrivateFile::Write(dir / kFileName, ToJson() + "\n", error);
}

void SeatTicket::Remove(const std::filesystem::path& dir) {
  // The error_code form does not throw, and a file that is already gone is no error.
  std::error_code ec;
  std::filesystem::remove(dir / kFileName, ec);
}
