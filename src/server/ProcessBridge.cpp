#include "server/ProcessBridge.h"

#include <algorithm>

namespace server {

std::optional<std::uint32_t> ProcessBridge::ProxiedTo(ConnId local) const {
  const auto it = proxied_.find(local);
  return it == proxied_.end() ? std::nullopt : std::optional(it->second);
}

ConnId ProcessBridge::AddRemote(std::uint32_t process, ConnId theirs) {
  const ConnId id = nextRemote_++;
  remote_[id] = {process, theirs};
  remoteIds_[{process, theirs}] = id;
  return id;
}

std::optional<ConnId> ProcessBridge::RemoteId(std::uint32_t process, ConnId theirs) const {
  const auto it = remoteIds_.find({process, theirs});
  return it == remoteIds_.end() ? std::nullopt : std::optional(it->second);
}

std::optional<ProcessBridge::Far> ProcessBridge::Where(ConnId remote) const {
  const auto it = remote_.find(remote);
  return it == remote_.end() ? std::nullopt : std::optional(it->second);
}

void ProcessBridge::RemoveRemote(ConnId remote) {
  const auto it = remote_.find(remote);
  if (it != remote_.end()) {
    remoteIds_.erase({it->second.process, it->second.conn});
    remote_.erase(it);
  }
}

std::vector<std::uint32_t> ProcessBridge::Processes() const {
  std::vector<std::uint32_t> all;
  for (const auto& [local, process] : proxied_) {
    all.push_back(process);
  }
  for (const auto& [id, far] : remote_) {
    all.push_back(far.process);
  }
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

std::vector<ConnId> ProcessBridge::ProxiedToProcess(std::uint32_t process) const {
  std::vector<ConnId> found;
  for (const auto& [local, to] : proxied_) {
    if (to == process) {
      found.push_back(local);
    }
  }
  return found;
}

std::vector<ConnId> ProcessBridge::RemotesOf(std::uint32_t process) const {
  std::vector<ConnId> found;
  for (const auto& [id, far] : remote_) {
    if (far.process == process) {
      found.push_back(id);
    }
  }
  return found;
}

std::vector<ConnId> ProcessBridge::Proxied() const {
  std::vector<ConnId> all;
  for (const auto& [local, process] : proxied_) {
    all.push_back(local);
  }
  return all;
}

}  // namespace server
