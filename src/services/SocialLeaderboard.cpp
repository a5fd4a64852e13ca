#include "services/SocialLeaderboard.h"

#include "engine/Engine.h"
#include "services/GamesService.h"

void SocialLeaderboard::LoadScores(std::function<void(bool success)> done) {
  loading = true;
  GamesService::Get(engine::Engine::Current())
      .LoadScores(id, count,
                  [this, alive = std::weak_ptr<int>(alive_),
                   done = std::move(done)](const GamesService::Scores& got) {
                    if (alive.expired()) {
                      return;
                    }
                    loading = false;
                    if (got.ok) {
                      scores.clear();
                      for (const protocol::LeaderboardEntry& e : got.top) {
                        scores.push_back({e.rank, e.name, e.score});
                      }
                    }
                    done(got.ok);
                  });
}
