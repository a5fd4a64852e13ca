#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// SQL run on a store's file through a connection of its own, as another
// program (or an older build, or a damaged disk) would have left it.
//
// With `die`, a child process runs it and is killed before it can commit or
// close, as a crash would leave the files.
inline void RawExec(const std::filesystem::path& file, const std::string& sql, bool die = false) {
  auto run = [&](std::string* why) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
      *why = db != nullptr ? sqlite3_errmsg(db) : "cannot open";
      return false;
    }
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
      *why = sqlite3_errmsg(db);
    }
    if (!die) {
      sqlite3_close(db);
    }
    return ok;
  };
  std::string why;
  if (!die) {
    ASSERT_TRUE(run(&why)) << why << "\n" << sql;
    return;
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    _exit(run(&why) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sql;
}

// The first column of the first row, as SQLite prints it ("" for no row).
inline std::string RawQuery(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      out = p != nullptr ? std::string(p, sqlite3_column_bytes(s, 0)) : "NULL";
    }
    sqlite3_finalize(s);
  } else {
    ADD_FAILURE() << "cannot open " << file;
  }
  sqlite3_close(db);
  return out;
}
