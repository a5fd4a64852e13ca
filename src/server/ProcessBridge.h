#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/Actions.h"

namespace server {

// The players bridged between this process and the others that share its
// matchmaking, seen from this one: connections held here whose room lives on
// another process (proxied there), and players held on another process whose
// room lives here (each known to the room logic under an id of its own, high
// in the id range, which the listener never reaches, and below the ids of a
// taken-over room's absent seats). Under the room logic's lock.
class ProcessBridge {
 public:
  static constexpr ConnId kFirstRemote = ConnId{1} << 61;
  static bool IsRemote(ConnId id) { return id >= kFirstRemote && id < ConnId{1} << 62; }

  // A connection held here: its messages go to `process` from now on.
  void Proxy(ConnId local, std::uint32_t process) { proxied_[local] = process; }
  std::optional<std::uint32_t> ProxiedTo(ConnId local) const;
  void Unproxy(ConnId local) { proxied_.erase(local); }

  // A player held by `process` as its connection `theirs`: its id here.
  ConnId AddRemote(std::uint32_t process, ConnId theirs);
  std::optional<ConnId> RemoteId(std::uint32_t process, ConnId theirs) const;
  struct Far {
    std::uint32_t process = 0;
    ConnId conn = 0;
  };
  std::optional<Far> Where(ConnId remote) const;
  void RemoveRemote(ConnId remote);

  // Every process with a player bridged to or from here, once each.
  std::vector<std::uint32_t> Processes() const;
  std::vector<ConnId> ProxiedToProcess(std::uint32_t process) const;
  std::vector<ConnId> RemotesOf(std::uint32_t process) const;
  std::vector<ConnId> Proxied() const;

 private:
  std::unordered_map<ConnId, std::uint32_t> proxied_;
  std::unordered_map<ConnId, Far> remote_;
  std::map<std::pair<std::uint32_t, ConnId>, ConnId> remoteIds_;
  ConnId nextRemote_ = kFirstRemote;
};

}  // namespace server
