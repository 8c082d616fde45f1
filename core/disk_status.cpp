/*
 * Holds the latest refresh's disk verdict, starting at OK, and names each verdict as text.
 */
#include "disk_status.h"

namespace durnmark {

TDiskStatus DiskStatus = dsOK;

std::string DiskStatusText(TDiskStatus status) {
  switch (status) {
    case dsOK:
      return "OK";
    case dsWarning:
      return "Warning";
  }
  return "";
}

}  // namespace durnmark
