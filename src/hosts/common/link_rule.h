// Which symbolic links the high-score file is followed through: only those the kernel itself
// would follow for the player under its protection of shared sticky folders (protected_symlinks).
// The game resolves its file's links on its own, so the kernel's rule cannot act there unless it is
// applied here as well; otherwise another user's link in /tmp could make the player's game read
// and replace a private file of the player's.
#pragma once

#include <cstdint>
#include <string>

struct LinkFacts {
  uint32_t Player = 0;       // the program's effective user id
  uint32_t LinkOwner = 0;    // the owner of the link itself
  uint32_t FolderOwner = 0;  // the owner of the folder that holds the link
  uint32_t FolderMode = 0;   // that folder's mode bits (POSIX's numbering)
};

// The kernel's rule: the player's own link, a link in a folder that is not both sticky and
// writable by everyone, or a link of the folder's own owner.
bool MayFollowLink(const LinkFacts& facts);

// The rule for the link at path, as the file system has it now. A link whose facts cannot be
// learned is followed: following it then fails on its own, as the kernel's lookup would.
bool MayFollowLinkAt(const std::string& path);
