// The same account-store cases against SQLite and against PostgreSQL.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "postgres/PostgresCluster.h"
#include "server/AccountStore.h"
#include "server/PostgresAccountStore.h"

namespace server {
namespace {

struct Backend {
  const char* name;
  std::function<AccountStore::OpenResult()> open;
};

const Backend kBackends[] = {
    {"SQLite", [] { return AccountStore::OpenInMemory(); }},
    {"PostgreSQL",
     [] {
       PostgresCluster& pg = PostgresCluster::Get();
       return PostgresAccountStore::Open(pg.Url(pg.NewDatabase()), [](std::string_view) {});
     }},
};

Tokens::Hash HashOf(const std::string& token) {
  return *Tokens::HashOf(token);
}

class AccountStoreTable : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (std::string(GetParam().name) == "PostgreSQL") {
      CC_NEED_POSTGRES();
    }
    AccountStore::OpenResult opened = GetParam().open();
    ASSERT_TRUE(opened) << opened.error;
    store_ = std::move(opened.store);
  }
  AccountStore& Store() { return *store_; }
  AccountStore::Account Make(const std::string& token, const std::string& name) {
    std::optional<AccountStore::Account> a = store_->Create(HashOf(token), name);
    EXPECT_TRUE(a) << name;
    return a.value_or(AccountStore::Account{});
  }

 private:
  std::unique_ptr<AccountStore> store_;
};

TEST_P(AccountStoreTable, FindsAccountsByTheirHashOnlyAndRenamesThem) {
  const AccountStore::Account ann = Make("ann", "Ann");
  const AccountStore::Account bob = Make("bob", "Bob");
  EXPECT_NE(ann.id, bob.id);
  EXPECT_FALSE(Store().Create(HashOf("ann"), "Ann again")) << "a hash is one account's";
  const auto found = Store().Find(HashOf("ann"));
  ASSERT_TRUE(found.ok && found.value);
  EXPECT_EQ(found.value->id, ann.id);
  EXPECT_EQ(found.value->name, "Ann");
  const auto none = Store().Find(HashOf("nobody"));
  EXPECT_TRUE(none.ok);
  EXPECT_FALSE(none.value);
  EXPECT_TRUE(Store().Rename(ann.id, "Annie"));
  EXPECT_EQ(Store().Find(HashOf("ann")).value->name, "Annie");
  EXPECT_EQ(Store().AccountCount(), 2u);
}

TEST_P(AccountStoreTable, KeepsHostileNamesAndBoardsVerbatim) {
  const std::string names[] = {
      "Robert'); DROP TABLE accounts;--", "a\"b;c'd", "\\'; SELECT 1; --", "$1 $2 ?1 %s", "Ærø 王",
  };
  int n = 0;
  for (const std::string& name : names) {
    const std::string token = "t" + std::to_string(++n);
    const AccountStore::Account a = Make(token, name);
    EXPECT_EQ(Store().Find(HashOf(token)).value->name, name);
    EXPECT_EQ(Store().Report(a.id, "board'; DELETE FROM scores;--", n), n);
  }
  EXPECT_EQ(Store().AccountCount(), std::size(names));
  const auto top = Store().Top("board'; DELETE FROM scores;--", 10, std::nullopt);
  ASSERT_TRUE(top);
  ASSERT_EQ(top->top.size(), std::size(names));
  EXPECT_EQ(top->top[0].name, names[4]);
  EXPECT_EQ(top->top[4].name, names[0]);
}

TEST_P(AccountStoreTable, KeepsTheHighestScoreAndRanksWhoReachedItFirstAhead) {
  const auto ann = Make("ann", "Ann");
  const auto bob = Make("bob", "Bob");
  const auto cy = Make("cy", "Cy");
  EXPECT_EQ(Store().Report(ann.id, "wins", 5), 5);
  EXPECT_EQ(Store().Report(bob.id, "wins", 7), 7);
  EXPECT_EQ(Store().Report(cy.id, "wins", 7), 7);
  EXPECT_EQ(Store().Report(ann.id, "wins", 3), 5) << "a lower report leaves the score";
  EXPECT_EQ(Store().Report(ann.id, "other", 50), 50);
  EXPECT_FALSE(Store().Report(9999, "wins", 1)) << "no such account";

  const auto top = Store().Top("wins", 2, ann.id);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->total, 3u);
  ASSERT_EQ(top->top.size(), 2u);
  EXPECT_EQ(top->top[0].name, "Bob");
  EXPECT_EQ(top->top[0].rank, 1u);
  EXPECT_EQ(top->top[1].name, "Cy");
  EXPECT_EQ(top->top[1].score, 7);
  ASSERT_TRUE(top->own);
  EXPECT_EQ(top->own->rank, 3u);
  EXPECT_EQ(top->own->score, 5);
  // Cy passes Bob by reaching 8: the newer high score leads.
  EXPECT_EQ(Store().Report(cy.id, "wins", 8), 8);
  EXPECT_EQ(Store().Top("wins", 1, std::nullopt)->top[0].name, "Cy");
  EXPECT_FALSE(Store().Top("wins", 5, 9999)->own);
}

TEST_P(AccountStoreTable, RatesFromTheStartAndStoresBothPlayersOfAMatch) {
  const auto ann = Make("ann", "Ann");
  const auto bob = Make("bob", "Bob");
  const auto cy = Make("cy", "Cy");
  const auto fresh = Store().RatingOf(ann.id);
  ASSERT_TRUE(fresh.ok && fresh.value);
  EXPECT_EQ(fresh.value->rating, Glicko2::Rating{}.rating);

  // Exact doubles come back exactly.
  const Glicko2::Rating up{1662.3112093954247, 290.31896577278994, 0.059999147320953764};
  const Glicko2::Rating down{1337.6887906045753, 290.31896577278994, 0.05999914732095376};
  ASSERT_TRUE(Store().StoreMatch({ann.id, up, true}, {bob.id, down, false}));
  const auto stored = Store().RatingOf(ann.id);
  EXPECT_EQ(stored.value->rating, up.rating);
  EXPECT_EQ(stored.value->deviation, up.deviation);
  EXPECT_EQ(stored.value->volatility, up.volatility);
  EXPECT_EQ(Store().RatingOf(bob.id).value->volatility, down.volatility);
  // Cy reaches the same rating after Ann; Ann's second win then stores hers
  // again, after Cy's, so Cy leads. The wins add up.
  ASSERT_TRUE(Store().StoreMatch({cy.id, up, true}, {bob.id, down, false}));
  ASSERT_TRUE(Store().StoreMatch({ann.id, up, true}, {bob.id, down, false}));

  const auto ranking = Store().TopRatings(2, bob.id);
  ASSERT_TRUE(ranking);
  EXPECT_EQ(ranking->total, 3u);
  ASSERT_EQ(ranking->top.size(), 2u);
  EXPECT_EQ(ranking->top[0].name, "Cy") << "Ann's rating was stored again after Cy's";
  EXPECT_EQ(ranking->top[1].name, "Ann");
  EXPECT_EQ(ranking->top[1].wins, 2);
  ASSERT_TRUE(ranking->own);
  EXPECT_EQ(ranking->own->rank, 3u);
  EXPECT_EQ(ranking->own->wins, 0);
  EXPECT_FALSE(Store().StoreMatch({ann.id, up, true}, {9999, down, false}))
      << "an unknown account stores neither";
  EXPECT_EQ(Store().TopRatings(5, std::nullopt)->top[1].wins, 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, AccountStoreTable, testing::ValuesIn(kBackends),
                         [](const testing::TestParamInfo<Backend>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace server
