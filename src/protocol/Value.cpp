#include "protocol/Value.h"

namespace protocol {

const Value* FindProperty(const Properties& properties, const std::string& key) {
  for (const Property& p : properties) {
    if (p.key == key) {
      return &p.value;
    }
  }
  return nullptr;
}

}  // namespace protocol
