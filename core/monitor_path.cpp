#include "monitor_path.h"

#include "utf8.h"

namespace durnmark {

namespace {

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string TrimControlAndBlanks(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsTrimmed(text[first])) ++first;
  while (last > first && IsTrimmed(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::string WithTrailing(std::string text, char delimiter) {
  if (!text.ends_with(delimiter)) text += delimiter;
  return text;
}

std::string NetworkForm(const std::string& text) {
  // Only the blank cuts; a tab inside stays.
  return WithTrailing(text.substr(0, text.find(' ')), '\\');
}

std::string DriveForm(const std::string& text) {
  std::string first = text.substr(0, FirstSingleUnitCharLength(text));
  // Only a-z is capitalised; "é" or a digit stays as it is.
  if (first[0] >= 'a' && first[0] <= 'z') first[0] = static_cast<char>(first[0] & ~0x20);
  return first + ":\\";
}

// A folder is kept whole, blanks included. A tab ends it: the drive list
// puts a description after one ("/mnt/data\t[DATA]").
std::string FolderForm(const std::string& text) {
  return WithTrailing(text.substr(0, text.find('\t')), '/');
}

}  // namespace

std::string NormalizeMonitorPath(const std::string& path, PathStyle style) {
  const std::string text = TrimControlAndBlanks(path);
  if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') return NetworkForm(text);
  if (HasColonAsSecondChar(text)) return DriveForm(text);
  if (style == PathStyle::Posix && text.starts_with('/')) return FolderForm(text);
  return "";
}

}  // namespace durnmark
