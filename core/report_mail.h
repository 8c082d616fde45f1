#pragma once

#include <cstdint>
#include <string>

#include "core/disk_status.h"

namespace durnmark {

// The texts of the main window that the report is made of.
struct ReportBodyTexts {
  std::string verdictLabel;    // "Disk space check: OK"
  std::string path;            // as the path field shows it
  std::string minimum;         // as the minimum field shows it
  int sizeUnit = 0;            // the size unit index
  std::string freeSpaceLabel;  // "Current free space\t: 123.456 GB"
  std::string totalSize;       // "476.324 GB"
};

// Four lines joined by CR LF, without a break after the last.
std::string ComposeReportBody(const ReportBodyTexts& texts);

// "<prefix> : OK" or "<prefix> : Warning".
std::string ComposeReportSubject(const std::string& prefix, TDiskStatus status);

struct MailResultColor {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const MailResultColor&) const = default;
};
inline constexpr MailResultColor kMailSentColor{0, 128, 0};
inline constexpr MailResultColor kMailFailedColor{255, 0, 0};

struct MailResult {
  std::string text;
  MailResultColor color;
  bool operator==(const MailResult&) const = default;
};

// What the window shows after a send: "Send Successfull" in green for an
// empty error text, else "Send Error: " and the error text in red; a failure
// to load the TLS runtime also names its libraries (" ( libcurl, libssl )"),
// given by the platform as `tlsLibraryNames`.
MailResult MailResultFor(const std::string& errorText, const std::string& tlsLibraryNames);

}  // namespace durnmark
