/*
 * Reads and writes the settings record as an INI file through the FileAccess and PasswordProtector
 * of the context. Reading takes one snapshot of the file and fills each field from it, using
 * defaults for missing keys. Writing protects the password first, then writes each key in turn,
 * and writes CAFile only when the record holds one. The path style only decides which delimiter
 * reading adds after the folder.
 */
#include "core/settings_file.h"

#include <array>
#include <utility>

#include "core/ini_file.h"

namespace durnmark {

namespace {

constexpr char kGeneral[] = "General";
constexpr char kMail[] = "Mail";
constexpr char kOptions[] = "Options";
constexpr std::int32_t kDefaultPort = 587;

// The unit word decides exactly, letter case included; the empty word means
// GB; any other word leaves the unit as it was, and a unit that was not valid
// either becomes GB, the unit a missing key means.
std::int32_t ReadDimension(const IniSnapshot& ini, std::int32_t current) {
  const auto word = ini.Value(kGeneral, "Dimension");
  if (!word || word->empty()) return SizeUnitGB;
  for (int index = 0; index < SizeUnitCount; ++index) {
    if (*word == SizeUnitWord(index)) return index;
  }
  // Example: the word "gb" matches no entry because the comparison keeps letter case, so a current
  // unit of 1 stays MB, while a current unit of 7 becomes GB.
  return IsValidSizeUnit(current) ? current : SizeUnitGB;
}

std::string ReadPassword(const IniSnapshot& ini, PasswordProtector& protector,
                         IniReadReport& report) {
  const auto stored = ini.Value(kMail, "Pass");
  // A missing Pass key gives the empty password without asking the protector, and the report stays
  // untouched.
  if (!stored) return "";
  UnprotectedPassword result = protector.Unprotect(*stored);
  // Only Failed marks the report; the password returned with any kind, Failed included, still
  // becomes the field's value.
  if (result.kind == UnprotectedPassword::Kind::Failed) {
    report.passwordNotLoaded = true;
    report.passwordProblem = result.reason;
  }
  return std::move(result.password);
}

const char* BoolText(bool value) { return value ? "1" : "0"; }

}  // namespace

IniReadReport P_ReadIniRecord(TIniRecord& record, const std::string& folder,
                              const SettingsFileContext& context) {
  std::string fileName = folder;
  // Example: the folder "C:\Data" in Windows style gives "C:\Data\Durnmark.ini", and "C:\Data\"
  // gets no second delimiter; an empty folder gives "\Durnmark.ini".
  if (!fileName.ends_with(PathDelimiter(context.style))) fileName += PathDelimiter(context.style);
  fileName += kSettingsFileName;
  const IniSnapshot ini = ReadIniFile(context.files, fileName);

  IniReadReport report;
  record.UNCPath = ini.ReadString(kGeneral, "UNCPathToMonitor", "");
  record.INIPath = ini.ReadString(kGeneral, "SettingsFilePath", record.INIPath);
  record.MinFreeSpace = ini.ReadString(kGeneral, "MinFreeSpace", "0");
  record.MinFreeSpaceDimension = ReadDimension(ini, record.MinFreeSpaceDimension);
  record.SMTPServer = ini.ReadString(kMail, "SmtpServer", "");
  record.SMTPPort = ini.ReadInteger(kMail, "Port", kDefaultPort);
  record.SMTPUseTLS = ini.ReadBool(kMail, "UseSSLTLS", true);
  record.SMTPMailTo = ini.ReadString(kMail, "MailTo", "");
  record.SMTPUser = ini.ReadString(kMail, "User", "");
  // The password is the only field whose reading can mark the report.
  record.SMTPPass = ReadPassword(ini, context.protector, report);
  record.SMTPSubjectPrefix = ini.ReadString(kMail, "SubjectPrefix", "");
  // CAFile stays optional, so a missing key is kept apart from an empty path, and writing restores
  // the key only when a value is present.
  record.SMTPCAFile = ini.Value(kMail, "CAFile");
  record.DumpDLL = ini.ReadBool(kOptions, "DumpDLL", false);
  record.UseLogFile = ini.ReadBool(kOptions, "UseLogFile", true);
  record.Autorun = ini.ReadBool(kOptions, "Autorun", false);
  record.SendMail = ini.ReadBool(kOptions, "SendMail", false);
  return report;
}

void P_WriteIniRecord(const TIniRecord& record, const SettingsFileContext& context) {
  // No delimiter is put in here, so INIPath must already end with one: "C:\Data" would give
  // "C:\DataDurnmark.ini".
  const std::string fileName = record.INIPath + kSettingsFileName;
  // Protected first, so that a key that cannot be used stops the save before
  // any key is written. An empty password has nothing to protect.
  const std::string pass =
      record.SMTPPass.empty() ? std::string() : context.protector.Protect(record.SMTPPass);

  // Fifteen section, key and value triples, written in this order; when one key fails, the keys
  // before it are already written and the ones after it are not.
  const std::array<std::array<std::string, 3>, 15> keys{{
      {kGeneral, "UNCPathToMonitor", record.UNCPath},
      {kGeneral, "SettingsFilePath", record.INIPath},
      {kGeneral, "MinFreeSpace", record.MinFreeSpace},
      {kGeneral, "Dimension", SizeUnitWord(record.MinFreeSpaceDimension)},
      {kMail, "SmtpServer", record.SMTPServer},
      {kMail, "Port", std::to_string(record.SMTPPort)},
      {kMail, "UseSSLTLS", BoolText(record.SMTPUseTLS)},
      {kMail, "MailTo", record.SMTPMailTo},
      {kMail, "User", record.SMTPUser},
      {kMail, "Pass", pass},
      {kMail, "SubjectPrefix", record.SMTPSubjectPrefix},
      {kOptions, "DumpDLL", BoolText(record.DumpDLL)},
      {kOptions, "UseLogFile", BoolText(record.UseLogFile)},
      {kOptions, "Autorun", BoolText(record.Autorun)},
      {kOptions, "SendMail", BoolText(record.SendMail)},
  }};
  for (const auto& [section, key, value] : keys) {
    WriteIniString(context.files, fileName, section, key, value);
  }
  // CAFile is written last and only when set, so a record without it never creates the key.
  if (record.SMTPCAFile)
    WriteIniString(context.files, fileName, kMail, "CAFile", *record.SMTPCAFile);
}

}  // namespace durnmark
