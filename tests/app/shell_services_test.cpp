// The shell's services to the lower layers: the temporary text container
// and the identity of a file whatever path names it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/shell_services.h"
#include "tests/views/doc_view_test_support.h"

namespace {

using docviewtest::DocViewTest;

TEST_F(DocViewTest, ATemporaryTextContainerGoesInAndComesOutAgain) {
  load("<P>ab</P>");
  DocNode* p = element("P");
  uint32_t length = p->length();
  DocLocation at(p, 1, 1);
  DocNode* node = insert_new_text_node(*doc, at);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->parent(), p);
  EXPECT_TRUE(node->hasText());
  EXPECT_EQ(node->length(), 0u);
  EXPECT_EQ(p->length(), length + 1);
  insert_location_content(node, *doc);
  EXPECT_EQ(p->length(), length);
  EXPECT_EQ(p->firstChild(), nullptr);
}

TEST(FileIdentity, TwoNamesOfOneFileAreTheSameFile) {
  char path[] = "/tmp/qv_identity_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::string other = std::string(path) + ".link";
  ASSERT_EQ(link(path, other.c_str()), 0);
  char third[] = "/tmp/qv_identity_XXXXXX";
  int fd3 = mkstemp(third);
  ASSERT_GE(fd3, 0);
  close(fd3);

  FileIdentity a = file_identity_of(path);
  FileIdentity b = file_identity_of(other.c_str());
  FileIdentity c = file_identity_of(third);
  ASSERT_TRUE(a.valid && b.valid && c.valid);
  EXPECT_TRUE(a.device == b.device && a.inode == b.inode);
  EXPECT_FALSE(a.device == c.device && a.inode == c.inode);
  EXPECT_FALSE(file_identity_of("/nonexistent/qv").valid);
  EXPECT_FALSE(file_identity_of("").valid);
  // Without an application no window is open.
  EXPECT_EQ(find_document_by_file(a), nullptr);
  EXPECT_EQ(find_document_by_path(path), nullptr);
  std::remove(other.c_str());
  std::remove(path);
  std::remove(third);
}

}  // namespace
