#pragma once

#include <span>
#include <string>

#include "server/Server.h"

// What the command line of the room service asks for.
struct RoomsOptions {
  server::ServerSettings settings;
  // Left to the open-files limit unless given.
  bool maxConnectionsGiven = false;
  // Where the accounts are kept; empty: in memory, for the process's life.
  std::string dataDir;
  // A PostgreSQL connection string instead of dataDir; empty: not used.
  std::string database;
  // A Redis address through which processes share matchmaking and rooms;
  // empty: this process's own.
  std::string redis;
  bool help = false;
};

struct RoomsOptionsResult {
  RoomsOptions options;
  std::string error;  // one line; empty when the command line was understood
};

RoomsOptionsResult ParseRoomsOptions(std::span<const char* const> args);
const char* RoomsUsage();
