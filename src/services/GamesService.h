#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/net/RoomListener.h"
#include "protocol/Messages.h"

namespace engine {
class Engine;
class RoomClient;
}  // namespace engine

// The games service of the desktop build: accounts and leaderboards kept by
// our room service, over a connection of its own. It offers what the phone's
// games service offered the game: sign-in of the local user, score reports,
// loading a leaderboard, and its screen.
//
// One per run, on an object that survives scene loads. Every request returns
// at once; its answer comes to its callback at a later frame, on the main
// thread. A service that cannot be reached fails the requests, with one log
// line, and the next request tries again. The sign-in token lives in the data
// directory (AccountToken) and never reaches the log.
class GamesService : public engine::Behaviour, public engine::RoomListener {
 public:
  static constexpr const char* kObjectName = "GamesService";

  // The running engine's service, made on first use.
  static GamesService& Get(engine::Engine& e);
  static GamesService* instance;

  GamesService();
  ~GamesService() override;

  void Awake() override;
  void OnDestroy() override;

  // Signs the local user in (again: a repeat is harmless). `done` gets the
  // success flag, the account's name, its number as text and the under-age
  // flag, which this service does not know and gives as false.
  using SignInDone = std::function<void(bool success, const std::string& userName,
                                        const std::string& userId, bool underage)>;
  void Authenticate(SignInDone done);

  // Reports the whole count for `board`; `done` gets whether the service took it.
  void ReportScore(std::int64_t score, const std::string& board, std::function<void(bool)> done);

  struct Scores {
    bool ok = false;
    std::uint32_t total = 0;
    std::vector<protocol::LeaderboardEntry> top;
    std::optional<protocol::LeaderboardEntry> own;
  };
  // The best `count` entries of `board` and the local user's own.
  void LoadScores(const std::string& board, std::uint32_t count,
                  std::function<void(const Scores&)> done);

  struct Ratings {
    bool ok = false;
    std::uint32_t total = 0;
    std::vector<protocol::RatingEntry> top;
    std::optional<protocol::RatingEntry> own;
  };
  // The best `count` ratings the service keeps from its own verdicts, and the
  // local user's own.
  void LoadRatings(std::uint32_t count, std::function<void(const Ratings&)> done);

  // Shows the leaderboard screen of the scene, when it has one.
  void ShowLeaderboardUI();
  // What ShowLeaderboardUI opens; the menu's leaderboard panel sets it.
  std::function<void()> showLeaderboard;

  // Where the token is kept; the preference store's directory unless set.
  void SetDataDirectory(std::filesystem::path dir) { dataDir_ = std::move(dir); }

  // RoomListener
  void OnConnectedToMaster() override;
  void OnDisconnected(engine::DisconnectCause cause, const std::string& reason) override;
  void OnRequestRefused(protocol::ErrorCode code, std::uint8_t requestKind) override;
  void OnOtherMessage(std::span<const std::uint8_t> frame,
                      const protocol::ServerMessage* decoded) override;

 private:
  // The game's own room connection, which its matches are played on: signed
  // in to the stored account too, so that the service rates those matches.
  // It never makes an account; the first sign-in does, and then signs it in.
  class MatchConnection : public engine::RoomListener {
   public:
    explicit MatchConnection(GamesService& service) : service_(service) {}
    void OnConnectedToMaster() override;
    void OnDisconnected(engine::DisconnectCause cause, const std::string& reason) override;

   private:
    GamesService& service_;
  };

  // A request sent and waiting for its answer, or waiting for the sign-in.
  struct Request {
    protocol::Kind kind = protocol::Kind::SignIn;
    std::string board;
    std::int64_t score = 0;
    std::uint32_t count = 0;
    // Called with the answer, or with null on failure.
    std::function<void(const protocol::ServerMessage*)> done;
  };

  void Connect();
  void SendSignIn();
  void Send(Request request);
  void Answer(protocol::Kind kind, const protocol::ServerMessage* message);
  void SignedIn(const protocol::SignedIn& answer);
  // Fails every request, sent or waiting, and every sign-in waiter.
  void FailAll(const std::string& why);
  void SignInMatchConnection();
  std::filesystem::path DataDirectory() const;
  std::string PlayerName() const;

  std::unique_ptr<engine::RoomClient> client_;
  int hook_ = 0;
  std::filesystem::path dataDir_;
  enum class State { Idle, Connecting, SigningIn, Ready } state_ = State::Idle;
  std::optional<std::string> token_;
  bool triedAfresh_ = false;
  protocol::SignedIn account_;
  std::vector<SignInDone> signInWaiters_;
  std::deque<Request> waiting_;
  std::deque<Request> sent_;
  MatchConnection matchConnection_{*this};
  engine::RoomClient* shared_ = nullptr;
  bool matchSignedIn_ = false;
};
