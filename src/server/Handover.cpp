#include "server/Handover.h"

#include <variant>

#include "protocol/Codec.h"
#include "protocol/Validation.h"

namespace server {

namespace {

class Writer {
 public:
  template <class T>
  void Number(T value) {
    for (int shift = (sizeof(T) - 1) * 8; shift >= 0; shift -= 8) {
      out_.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> shift) & 0xff));
    }
  }
  void Text(std::string_view text) {
    Number(static_cast<std::uint32_t>(text.size()));
    out_ += text;
  }
  std::string Done() { return std::move(out_); }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  template <class T>
  bool Number(T& value) {
    if (data_.size() - at_ < sizeof(T)) {
      return false;
    }
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      v = v << 8 | static_cast<std::uint8_t>(data_[at_++]);
    }
    value = static_cast<T>(v);
    return true;
  }
  bool Text(std::string& text) {
    std::uint32_t size = 0;
    if (!Number(size) || data_.size() - at_ < size) {
      return false;
    }
    text = std::string(data_.substr(at_, size));
    at_ += size;
    return true;
  }
  bool AtEnd() const { return at_ == data_.size(); }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
};

std::string EncodeClient(const protocol::ClientMessage& message) {
  const protocol::Bytes bytes = protocol::Encode(message);
  return std::string(bytes.begin(), bytes.end());
}

// A player's name and properties were checked when it set them, and a player
// that never did has an empty name, which no check passes: only the room to
// make is checked again.
template <class T>
std::optional<T> DecodeClient(const std::string& bytes, bool check) {
  const protocol::Decoded<protocol::ClientMessage> decoded =
      protocol::DecodeClient({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (!decoded.message || !std::holds_alternative<T>(*decoded.message)) {
    return std::nullopt;
  }
  const T& message = std::get<T>(*decoded.message);
  if (check && protocol::Validation::Check(message)) {
    return std::nullopt;
  }
  return message;
}

}  // namespace

std::string Handover::Encode() const {
  Writer w;
  w.Number(conn);
  w.Number(room);
  w.Number(process);
  w.Text(peer);
  w.Text(EncodeClient(player));
  w.Number(account);
  w.Number<std::uint8_t>(createdAccount ? 1 : 0);
  w.Number(violations);
  w.Number(rejoinGuesses);
  w.Number(kind);
  w.Text(orCreate ? EncodeClient(*orCreate) : std::string());
  return w.Done();
}

std::optional<Handover> Handover::Decode(std::string_view data) {
  Reader r(data);
  Handover h;
  std::string player;
  std::string orCreate;
  std::uint8_t created = 0;
  if (!r.Number(h.conn) || !r.Number(h.room) || !r.Number(h.process) || !r.Text(h.peer) ||
      !r.Text(player) || !r.Number(h.account) || !r.Number(created) || created > 1 ||
      !r.Number(h.violations) || !r.Number(h.rejoinGuesses) || !r.Number(h.kind) ||
      !r.Text(orCreate) || !r.AtEnd()) {
    return std::nullopt;
  }
  h.createdAccount = created == 1;
  const std::optional<protocol::SetPlayer> set = DecodeClient<protocol::SetPlayer>(player, false);
  if (!set) {
    return std::nullopt;
  }
  h.player = *set;
  if (!orCreate.empty()) {
    h.orCreate = DecodeClient<protocol::CreateRoom>(orCreate, true);
    if (!h.orCreate) {
      return std::nullopt;
    }
  }
  return h;
}

}  // namespace server
