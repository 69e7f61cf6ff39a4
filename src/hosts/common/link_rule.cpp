/*
 * Judges whether a symbolic link may be followed: MayFollowLinkAt gathers owners and mode from the
 * file system, and MayFollowLink decides from those numbers alone.
 */
#include "hosts/common/link_rule.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

constexpr uint32_t Sticky = 01000;
constexpr uint32_t WritableByOthers = 0002;

}  // namespace

bool MayFollowLink(const LinkFacts& facts) {
  if (facts.LinkOwner == facts.Player) return true;
  // Both bits must be set for the folder's owner to matter: 01777 masks to 01002 and goes on,
  // while 0755 masks to 0 and is allowed here.
  if ((facts.FolderMode & (Sticky | WritableByOthers)) != (Sticky | WritableByOthers)) return true;
  return facts.FolderOwner == facts.LinkOwner;
}

bool MayFollowLinkAt(const std::string& path) {
  struct stat linkStat {};
  struct stat folder {};
  const std::filesystem::path link = path;
  const std::filesystem::path dir = link.has_parent_path() ? link.parent_path() : ".";
  // lstat describes the link itself; stat would give the owner of its target.
  if (::lstat(path.c_str(), &linkStat) != 0 || !S_ISLNK(linkStat.st_mode)) return true;
  if (::stat(dir.c_str(), &folder) != 0) return true;
  return MayFollowLink({static_cast<uint32_t>(::geteuid()), static_cast<uint32_t>(linkStat.st_uid),
                        static_cast<uint32_t>(folder.st_uid),
                        static_cast<uint32_t>(folder.st_mode & 07777)});
}
