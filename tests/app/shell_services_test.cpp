// The shell's services to the lower layers: the temporary text container
// and the identity of a file whatever path names it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/shell/shell_services.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "tests/views/docwindow/doc_view_test_support.h"

namespace {

using docviewtest::DocViewTest;

// The new container hangs under the node the location names, here BODY at offset 0, and adds one
// to its length while its own length is zero. Nothing is put into it, so taking it back must leave
// the tree as it was loaded.
TEST_F(DocViewTest, ATemporaryTextContainerIsTheRulesTextElementAndComesOutAgain) {
  load("<BODY><P>ab</P></BODY>");
  DocNode* body = element("BODY");
  uint32_t length = body->length();
  DocLocation at(body, 0, 0);
  DocNode* node = insert_new_text_node(*doc, at);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->parent(), body);
  EXPECT_EQ(node->elementId(), id("P"));
  EXPECT_EQ(node->length(), 0u);
  EXPECT_EQ(body->length(), length + 1);
  // The container is still empty here, so BODY returns to its earlier length and the loaded P is
  // its first child again.
  insert_location_content(node, *doc);
  EXPECT_EQ(body->length(), length);
  EXPECT_EQ(body->firstChild(), element("P"));
}

// A bare Document has had no rules loaded, so the container cannot be an element and goes directly
// under the root.
TEST(TextContainer, WithoutRulesItIsAPlainTextNode) {
  Document document;
  DocLocation at(document.root(), 0, 0);
  DocNode* node = insert_new_text_node(document, at);
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(node->isElement());
  EXPECT_TRUE(node->hasText());
  EXPECT_EQ(document.root()->firstChild(), node);
  insert_location_content(node, document);
  EXPECT_EQ(document.root()->firstChild(), nullptr);
}

TEST(FileIdentity, TwoNamesOfOneFileAreTheSameFile) {
  // mkstemp writes the real name over the X's, so the array must be writable and the second name
  // is built after the call.
  char path[] = "/tmp/qv_identity_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::string other = std::string(path) + ".link";
  // A hard link is a second directory entry for one inode, so both names must give the same device
  // and inode.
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
  // Files on one file system share the device number, so the pair is compared as a whole.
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
