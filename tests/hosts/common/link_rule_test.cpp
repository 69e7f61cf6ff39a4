// The links the high-score file is followed through: the kernel's rule for shared sticky folders.
#include "hosts/common/link_rule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/scratch_dir.h"

namespace {

constexpr uint32_t Player = 1000;
constexpr uint32_t Other = 1001;
constexpr uint32_t Root = 0;

TEST(LinkRule, FollowsOnlyWhereTheKernelWould) {
  const struct {
    const char* what;
    LinkFacts facts;
    bool follow;
  } cases[] = {
      {"the player's link in /tmp", {Player, Player, Root, 01777}, true},
      {"another's link in /tmp", {Player, Other, Root, 01777}, false},
      {"another's link in a sticky folder of the player's", {Player, Other, Player, 01777}, false},
      {"the folder owner's link in the folder", {Player, Other, Other, 01777}, true},
      {"root's link in root's /tmp", {Player, Root, Root, 01777}, true},
      {"another's link, sticky but only group-writable", {Player, Other, Root, 01775}, true},
      {"another's link, writable by all but not sticky", {Player, Other, Root, 0777}, true},
      {"another's link in a plain folder", {Player, Other, Root, 0755}, true},
      // The set-group-id bit and the other bits do not matter, only sticky and others' write.
      {"another's link, sticky, setgid, others write only", {Player, Other, Root, 03002}, false},
      {"root playing, another's link in /tmp", {Root, Other, Player, 01777}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MayFollowLink(c.facts), c.follow);
  }
}

// The facts of a real link, as the file system has them.
TEST(LinkRule, ThePlayersOwnLinkOnDiskIsFollowedAndAPlainFileIsNoLink) {
  const std::filesystem::path dir = ScratchDir();
  std::filesystem::permissions(dir, static_cast<std::filesystem::perms>(01777));
  std::filesystem::create_symlink("elsewhere", dir / "link");
  EXPECT_TRUE(MayFollowLinkAt((dir / "link").string()));
  EXPECT_TRUE(MayFollowLinkAt((dir / "missing").string()));
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another owner needs the superuser";
  ASSERT_EQ(::lchown((dir / "link").c_str(), Other, Other), 0);
  std::filesystem::permissions(dir, static_cast<std::filesystem::perms>(01777));
  EXPECT_FALSE(MayFollowLinkAt((dir / "link").string()));
  std::filesystem::permissions(dir, static_cast<std::filesystem::perms>(0777));
  EXPECT_TRUE(MayFollowLinkAt((dir / "link").string()));
}

}  // namespace
