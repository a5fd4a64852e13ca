#include "services/MailMessage.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
  }
  if (bytes.size() - i == 1) {
    const unsigned v = at(i) << 16;
    out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
  } else if (bytes.size() - i == 2) {
    const unsigned v = (at(i) << 16) | (at(i + 1) << 8);
    out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
  }
  return out;
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A subject of plain short ASCII goes as it is; any other is sent as encoded
// words of UTF-8, cut between characters, one a folded line.
std::string SubjectHeader(const std::string& subject) {
  bool plain = subject.size() <= 900;
  for (char c : subject) {
    plain = plain && static_cast<unsigned char>(c) < 0x80;
  }
  if (plain) {
    return "Subject: " + subject + "\r\n";
  }
  constexpr std::size_t kChunk = 45;  // 60 base64 digits: each word stays under 76
  std::string out = "Subject:";
  std::size_t i = 0;
  while (i < subject.size()) {
    std::size_t n = std::min(kChunk, subject.size() - i);
    while (n > 1 && i + n < subject.size() && IsContinuation(subject[i + n])) {
      --n;
    }
    out += " =?UTF-8?B?" + Base64(std::string_view(subject).substr(i, n)) + "?=\r\n";
    i += n;
  }
  return out;
}

// The body's lines, each ending in CR LF whether typed with CR LF, LF or CR.
// NUL may not travel in a mail at all.
std::string CrLfLines(std::string_view body) {
  std::string out;
  out.reserve(body.size() + body.size() / 16 + 2);
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') {
        ++i;
      }
    } else if (c != '\0') {
      out += c;
    }
  }
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) {
    out += "\r\n";
  }
  return out;
}

// Quoted-printable, for a body with a line longer than a server must take.
std::string QuotedPrintable(std::string_view lines) {
  std::string out;
  std::size_t column = 0;
  const auto put = [&](std::string_view piece) {
    if (column + piece.size() > 75) {
      out += "=\r\n";
      column = 0;
    }
    out += piece;
    column += piece.size();
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto c = static_cast<unsigned char>(lines[i]);
    if (c == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n') {
      out += "\r\n";
      column = 0;
      ++i;
      continue;
    }
    const bool lineEnds = i + 1 >= lines.size() || lines[i + 1] == '\r';
    const bool literal =
        (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnds);
    if (literal) {
      const char ch = static_cast<char>(c);
      put(std::string_view(&ch, 1));
    } else {
      const char escaped[] = {'=', kHex[c >> 4], kHex[c & 15]};
      put(std::string_view(escaped, 3));
    }
  }
  return out;
}

}  // namespace

bool MailMessage::IsPlainAddress(std::string_view address) {
  if (address.empty() || address.size() > 254) {
    return false;
  }
  const std::size_t at = address.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 == address.size() ||
      address.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  for (char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F ||
        std::string_view("<>()[],;:\"\\").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

std::string MailMessage::CleanSubject(std::string_view subject) {
  std::string out;
  for (char c : subject) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) {
      out += c;
    }
  }
  return out;
}

std::string MailMessage::DateHeader(const engine::WallTime& when) {
  using namespace std::chrono;
  const auto local = floor<seconds>(when.utc) + when.utcOffset;
  const auto day = floor<days>(local);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> time{local - day};
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const long offset = static_cast<long>(when.utcOffset.count()) / 60;
  const long away = offset < 0 ? -offset : offset;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02u %s %04d %02ld:%02ld:%02ld %c%02ld%02ld",
                kDays[weekday{day}.c_encoding()], static_cast<unsigned>(ymd.day()),
                kMonths[static_cast<unsigned>(ymd.month()) - 1], static_cast<int>(ymd.year()),
                static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                static_cast<long>(time.seconds().count()), offset < 0 ? '-' : '+', away / 60,
                away % 60);
  return text;
}

std::string MailMessage::Build(std::string_view from, std::string_view to, std::string_view subject,
                               std::string_view body, const engine::WallTime& when) {
  const std::string lines = CrLfLines(body);
  bool ascii = true;
  bool shortLines = true;
  std::size_t column = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ascii = ascii && static_cast<unsigned char>(lines[i]) < 0x80;
    column = lines[i] == '\r' ? 0 : column + 1;
    shortLines = shortLines && column <= kMaxLine;
  }
  std::string out;
  out += "Date: " + DateHeader(when) + "\r\n";
  out += "From: <" + std::string(from) + ">\r\n";
  out += "To: <" + std::string(to) + ">\r\n";
  out += SubjectHeader(CleanSubject(subject));
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: text/plain; charset=UTF-8\r\n";
  out += "Content-Transfer-Encoding: ";
  out += !shortLines ? "quoted-printable" : ascii ? "7bit" : "8bit";
  out += "\r\n\r\n";
  out += shortLines ? lines : QuotedPrintable(lines);
  return out;
}
