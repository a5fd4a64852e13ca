// Room service messages from the network: whatever decodes must encode to
// bytes that decode and encode again to the same bytes, and the room logic
// must answer any frame without failing, inside and outside a room, in a
// room waiting for a friend, and while a dropped player's seat is kept.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "FuzzCheck.h"
#include "protocol/Codec.h"
#include "server/LocalMatchmaker.h"
#include "server/RoomService.h"

namespace {

template <class Decode>
void RoundTrip(std::span<const std::uint8_t> bytes, Decode decode) {
  const auto decoded = decode(bytes);
  if (!decoded.message) {
    return;
  }
  const protocol::Bytes once = protocol::Encode(*decoded.message);
  const auto again = decode(once);
  FUZZ_CHECK(again.message);
  FUZZ_CHECK(protocol::Encode(*again.message) == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  RoundTrip(bytes, protocol::DecodeClient);
  RoundTrip(bytes, protocol::DecodeServer);

  server::LocalMatchmaker matchmaker;
  server::ServiceSettings settings;
  settings.rejoinMs = 60000;
  server::RoomService service(matchmaker, settings, [](std::string_view) {});
  service.Connect(1, "a", 0);
  service.Connect(2, "b", 0);
  service.Connect(3, "c", 0);
  service.Receive(
      1, protocol::Encode(protocol::ClientMessage{protocol::CreateRoom{"R", 2, true, true}}), true,
      0);
  std::string blackSeat;
  for (const auto& send :
       service
           .Receive(2, protocol::Encode(protocol::ClientMessage{protocol::JoinRandom{}}), true, 0)
           .sends) {
    const auto m = protocol::DecodeServer(*send.bytes).message;
    if (const auto* seat = m ? std::get_if<protocol::Seat>(&*m) : nullptr; seat && send.to == 2) {
      blackSeat = seat->token;
    }
  }
  FUZZ_CHECK(!blackSeat.empty());
  // A fourth waits alone in a room for a friend.
  service.Connect(4, "d", 0);
  service.Receive(4, protocol::Encode(protocol::ClientMessage{protocol::CreatePrivate{"P"}}), true,
                  0);
  // Actors 1 and 2 hold the room's match: a move call is judged (and a
  // numbered one sent twice is a repeat the second time).
  const auto feed = [&](server::ConnId from, std::int64_t now) {
    for (const auto& send : service.Receive(from, bytes, true, now).sends) {
      FUZZ_CHECK(protocol::DecodeServer(*send.bytes).message);
    }
  };
  for (server::ConnId from : {1, 2, 3, 4, 1}) {
    feed(from, 1);
  }
  // Black's connection drops; a new one takes the seat back and sends the
  // bytes again, as a resend after a drop; it drops again, and its seat's
  // time runs out.
  service.Disconnect(2, 2);
  service.Connect(5, "e", 3);
  service.Receive(5, protocol::Encode(protocol::ClientMessage{protocol::Rejoin{blackSeat}}), true,
                  3);
  feed(5, 4);
  service.Disconnect(5, 5);
  for (std::int64_t now : {20000, 70000}) {
    for (const auto& send : service.Tick(now).sends) {
      FUZZ_CHECK(protocol::DecodeServer(*send.bytes).message);
    }
  }
  return 0;
}
