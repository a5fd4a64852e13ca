// The room service's hot path: a move call decoded, checked, re-encoded for
// the other player, and the room logic's whole relay.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "protocol/Codec.h"
#include "protocol/Validation.h"
#include "server/LocalMatchmaker.h"
#include "server/RoomService.h"
#include "server/redis/RedisRoomStore.h"
#include "support/MoveCallArgs.h"

namespace {

using namespace protocol;

ClientMessage MoveCall() {
  return Call{Target::Others,
              "RPC_MoveOpponentpiece",
              {Value::Array{0.0f, 0.7071068f, 0.0f, 0.7071068f}, 1, Bytes(160, 0x5a), 0, false,
               false, true, true}};
}

void BM_EncodeMoveCall(benchmark::State& state) {
  const ClientMessage call = MoveCall();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Encode(call));
  }
}
BENCHMARK(BM_EncodeMoveCall);

void BM_DecodeAndCheckMoveCall(benchmark::State& state) {
  const Bytes bytes = Encode(MoveCall());
  for (auto _ : state) {
    Decoded<ClientMessage> d = DecodeClient(bytes);
    benchmark::DoNotOptimize(Validation::Check(std::get<Call>(*d.message)));
  }
}
BENCHMARK(BM_DecodeAndCheckMoveCall);

void BM_DecodeRelayedMove(benchmark::State& state) {
  const Call call = std::get<Call>(MoveCall());
  const Bytes bytes = Encode(ServerMessage{Relayed{1, 123456, call.method, call.args}});
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeServer(bytes));
  }
}
BENCHMARK(BM_DecodeRelayedMove);

// `rooms` rooms of two, each with its match: connections 1 and 2 in the first.
void OpenMatches(server::RoomService& service, server::ConnId rooms) {
  for (server::ConnId r = 0; r < rooms; ++r) {
    const server::ConnId a = 2 * r + 1;
    service.Connect(a, "a", 0);
    service.Connect(a + 1, "b", 0);
    service.Receive(a, Encode(ClientMessage{CreateRoom{"R" + std::to_string(r), 2, true, true}}),
                    true, 0);
    service.Receive(a + 1, Encode(ClientMessage{JoinRandom{}}), true, 0);
  }
}

// Bytes in from the player to move, the move judged and its frame for the
// other out with both clocks, in a room of two among `range(0)` busy rooms.
// The players shuffle knights out and back, so the match never ends.
void RoomRelay(benchmark::State& state, server::RoomStore* store) {
  server::LocalMatchmaker matchmaker;
  server::ServiceSettings settings;
  settings.messagesPerSecond = settings.burst = 1e12;
  settings.match.clock.initialMs = std::int64_t{1} << 40;
  server::RoomService service(matchmaker, settings, [](std::string_view) {}, nullptr, store);
  OpenMatches(service, static_cast<server::ConnId>(state.range(0)));
  rules::Position position = rules::Position::Initial();
  const KnightShuffle shuffle(position);
  std::vector<Bytes> moves;
  for (std::size_t ply = 0; ply < 64; ++ply) {
    moves.push_back(Encode(ClientMessage{
        Call{Target::Others, "RPC_MoveOpponentpiece", MoveCallArgs(position, shuffle.At(ply))}}));
  }
  // Past the opening the moves repeat every four plies.
  std::int64_t now = 1;
  std::size_t ply = 0;
  for (auto _ : state) {
    server::Actions out = service.Receive(1 + ply % 2, moves[ply], true, ++now);
    benchmark::DoNotOptimize(out);
    ply = ply + 1 < moves.size() ? ply + 1 : moves.size() - 4;
  }
}
void BM_RoomRelay(benchmark::State& state) {
  RoomRelay(state, nullptr);
}
BENCHMARK(BM_RoomRelay)->Arg(1)->Arg(1000);
BENCHMARK(BM_RoomRelay)->Arg(1)->Iterations(300);

// The same with each change of the match kept in Redis before it is relayed
// (a real redis-server at $CC_BENCH_REDIS, e.g. redis://127.0.0.1:6390): what
// keeping a room for a takeover adds to a relay.
void BM_RoomRelayKeptInRedis(benchmark::State& state) {
  const char* url = std::getenv("CC_BENCH_REDIS");
  std::string error;
  const std::optional<server::redis::RedisUrl> parsed =
      url ? server::redis::RedisUrl::Parse(url, error) : std::nullopt;
  auto steady = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  auto connection = parsed ? std::make_unique<server::redis::RedisConnection>(
                                 *parsed, steady, [](std::string_view) {})
                           : nullptr;
  if (!connection || !connection->Connect(error)) {
    state.SkipWithError("needs a redis-server at $CC_BENCH_REDIS");
    return;
  }
  connection->Command({"FLUSHDB"});
  server::redis::RedisRoomStore store(std::move(connection), "bench", {}, steady,
                                      [](std::string_view) {});
  RoomRelay(state, &store);
}
// A match of 300 moves, as long as real ones run: the room's keeping grows
// with its move list.
BENCHMARK(BM_RoomRelayKeptInRedis)->Arg(1)->Arg(1000)->Iterations(300);

// The service's tick (every 100 ms, under the room logic's lock) among
// `range(0)` running matches whose clocks have minutes left: nothing is due.
void BM_TickAmongRunningMatches(benchmark::State& state) {
  server::LocalMatchmaker matchmaker;
  server::RoomService service(matchmaker, {}, [](std::string_view) {});
  OpenMatches(service, static_cast<server::ConnId>(state.range(0)));
  const std::int64_t now = 20000;  // past the start grace: every clock runs
  benchmark::DoNotOptimize(service.Tick(now));
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.Tick(now + 100));
  }
}
BENCHMARK(BM_TickAmongRunningMatches)->Arg(1000)->Arg(5000);

}  // namespace
