#include <elf.h>
#include <link.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <new>

#include "platform/loaded_modules.h"

namespace durnmark {

namespace {

// The program file as the kernel knows it; empty when /proc cannot tell.
std::string ExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    // A full buffer may hold a cut path: readlink does not say, so retry larger.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The program headers of the kernel's virtual library, by which
// dl_iterate_phdr's entry for it is told apart whatever name it carries.
const void* VdsoProgramHeaders() {
  const auto address = getauxval(AT_SYSINFO_EHDR);
  if (address == 0) return nullptr;
  const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(address);
  return reinterpret_cast<const char*>(address) + header->e_phoff;
}

struct Collection {
  std::vector<std::string> names;
  const void* vdsoHeaders;
  bool failed = false;
};

// Runs inside the loader's lock: nothing may be thrown through it.
int AddSharedObject(dl_phdr_info* info, std::size_t, void* data) {
  auto& collection = *static_cast<Collection*>(data);
  // The program file comes with an empty name; it is already first.
  if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
  if (info->dlpi_phdr == collection.vdsoHeaders) return 0;
  try {
    collection.names.emplace_back(info->dlpi_name);
    return 0;
  } catch (...) {
    collection.failed = true;
    return 1;  // stops the walk
  }
}

}  // namespace

std::optional<std::vector<std::string>> ListLoadedModules() {
  try {
    Collection collection{{ExecutablePath()}, VdsoProgramHeaders()};
    dl_iterate_phdr(AddSharedObject, &collection);
    if (collection.failed) return std::nullopt;
    return std::move(collection.names);
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // out of memory while listing: no list
  }
}

}  // namespace durnmark
