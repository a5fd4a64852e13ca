#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <fstream>
#include <string>

// The PostgreSQL server that the tests' fixture (pg_cluster) started, and
// fresh empty databases in it, one per test.
class PostgresCluster {
 public:
  static PostgresCluster& Get() {
    static PostgresCluster cluster;
    return cluster;
  }
  bool Absent() const { return absent_; }
  const std::string& Port() const { return port_; }

  // A new empty database: its name.
  std::string NewDatabase() {
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++made_);
    Run(Url("postgres"), "CREATE DATABASE " + name);
    return name;
  }
  // The address of a database, with a password the server never asks for.
  std::string Url(const std::string& db) const {
    return "postgresql://cornerchess:hunter2@127.0.0.1:" + port_ + "/" + db;
  }
  // Runs the test's own SQL (no outside values) and answers the first value.
  static std::string Run(const std::string& url, const std::string& sql) {
    PGconn* c = PQconnectdb(url.c_str());
    EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
    PGresult* r = PQexec(c, sql.c_str());
    const ExecStatusType s = PQresultStatus(r);
    EXPECT_TRUE(s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) << sql << ": " << PQerrorMessage(c);
    std::string first;
    if (s == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0) {
      first = PQgetvalue(r, 0, 0);
    }
    PQclear(r);
    PQfinish(c);
    return first;
  }

 private:
  PostgresCluster() {
    std::ifstream in(CC_PG_STATE);
    std::string line;
    while (std::getline(in, line)) {
      absent_ = absent_ || line == "PG_ABSENT=1";
      if (line.starts_with("PG_PORT=")) {
        port_ = line.substr(8);
      }
    }
  }
  bool absent_ = false;
  std::string port_;
  int made_ = 0;
};

// Skips a test only where PostgreSQL's programs are not installed; a server
// that should be there and is not fails it.
#define CC_NEED_POSTGRES()                                                                      \
  do {                                                                                          \
    if (PostgresCluster::Get().Absent()) {                                                      \
      GTEST_SKIP() << "PostgreSQL's programs are not installed (scripts/install-deps installs " \
                      "them)";                                                                  \
    }                                                                                           \
    ASSERT_FALSE(PostgresCluster::Get().Port().empty())                                         \
        << "the PostgreSQL fixture did not start: see the postgres_start test";                 \
  } while (false)
