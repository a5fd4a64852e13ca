#include "server/AccountStore.h"

#include "server/SqliteAccountStore.h"

namespace server {

AccountStore::OpenResult AccountStore::Open(const std::filesystem::path& file) {
  return SqliteAccountStore::Open(file);
}

AccountStore::OpenResult AccountStore::OpenInMemory() {
  return SqliteAccountStore::OpenInMemory();
}

}  // namespace server
