/*
 * Composes the report mail's body and subject from the window's texts, and turns a send's error
 * text into the line and colour the window shows.
 */
#include "core/report_mail.h"

#include "core/size_units.h"

namespace durnmark {

std::string ComposeReportBody(const ReportBodyTexts& texts) {
  return texts.verdictLabel + " for " + texts.path + "\r\n" +
         "Minimum required free space \t: " + texts.minimum + " " + SizeUnitWord(texts.sizeUnit) +
         "\r\n" + texts.freeSpaceLabel + "\r\n" +
         "Total disk size             \t\t: " + texts.totalSize;
}

std::string ComposeReportSubject(const std::string& prefix, TDiskStatus status) {
  return prefix + " : " + DiskStatusText(status);
}

MailResult MailResultFor(const std::string& errorText, const std::string& tlsLibraryNames) {
  if (errorText.empty()) return {"Send Successfull", kMailSentColor};
  std::string text = "Send Error: " + errorText;
  // Only an error text naming this exception class gets the library names appended; the class name
  // may stand anywhere in the text.
  if (errorText.find("EIdOSSLCouldNotLoadSSLLibrary") != std::string::npos) {
    text += " ( " + tlsLibraryNames + " )";
  }
  return {text, kMailFailedColor};
}

}  // namespace durnmark
