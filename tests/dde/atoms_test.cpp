/*
 * Checks the global atom table and the packing of DDE message parameters. The atom tests follow
 * one name through adding, finding and deleting, then try strings and integers at the edges of
 * what an atom can be. The DDE test packs a handle, unpacks it, frees the record and confirms that
 * the packed value no longer works.
 */
#include <platform/dde.h>
#include <platform/user.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// If the lookup writes nothing, the zeroed buffer makes the result an empty string.
std::string atom_name(ATOM atom) {
  char buffer[256] = {};
  GlobalGetAtomName(atom, buffer, sizeof buffer);
  return buffer;
}

TEST(GlobalAtoms, NamesAreSharedIgnoringCaseAndCounted) {
  const ATOM first = GlobalAddAtom("Orvane Test Atom");
  ASSERT_GE(first, 0xC000);
  EXPECT_EQ(GlobalAddAtom("ORVANE TEST ATOM"), first);
  EXPECT_EQ(atom_name(first), "Orvane Test Atom");
  EXPECT_EQ(GlobalFindAtom("orvane test atom"), first);
  EXPECT_EQ(GlobalDeleteAtom(first), 0);
  EXPECT_EQ(GlobalFindAtom("Orvane Test Atom"), first);  // one reference left
  EXPECT_EQ(GlobalDeleteAtom(first), 0);
  EXPECT_EQ(GlobalFindAtom("Orvane Test Atom"), 0);
  EXPECT_EQ(GlobalDeleteAtom(first), first);  // gone: deleting fails
  EXPECT_EQ(GlobalGetAtomName(first, nullptr, 0), 0u);

  char cut[4];
  const ATOM again = GlobalAddAtom("Another");
  // Four bytes hold three characters and the terminator, which the returned count leaves out.
  EXPECT_EQ(GlobalGetAtomName(again, cut, sizeof cut), 3u);
  EXPECT_STREQ(cut, "Ano");
  GlobalDeleteAtom(again);
}

TEST(GlobalAtoms, IntegerAtomsAndNamesThatCannotBeAtoms) {
  EXPECT_EQ(GlobalAddAtom("#123"), 123);
  EXPECT_EQ(GlobalAddAtom(MAKEINTATOM(77)), 77);
  EXPECT_EQ(atom_name(123), "#123");
  EXPECT_EQ(GlobalAddAtom("#49152"), 0);  // beyond the integer atoms
  EXPECT_EQ(GlobalAddAtom(""), 0);
  EXPECT_EQ(GlobalAddAtom(std::string(256, 'x').c_str()), 0);
  // 255 characters is the longest name accepted; the 256 tried above give 0.
  const ATOM longest = GlobalAddAtom(std::string(255, 'x').c_str());
  EXPECT_NE(longest, 0);
  GlobalDeleteAtom(longest);
}

TEST(DdeParams, AcknowledgementsArePackedUntilFreedAndExecuteCarriesTheHandle) {
  // Wider than 32 bits, so packing that kept just the low half would fail the comparison.
  const UINT_PTR handle = UINT_PTR{0x1234567890};
  const LPARAM packed = PackDDElParam(WM_DDE_ACK, DDE_FACK, handle);
  UINT_PTR low = 0, high = 0;
  ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, packed, &low, &high));
  EXPECT_EQ(low, DDE_FACK);
  EXPECT_EQ(high, handle);
  EXPECT_FALSE(UnpackDDElParam(WM_DDE_DATA, packed, &low, &high));  // another message's record
  EXPECT_TRUE(FreeDDElParam(WM_DDE_ACK, packed));
  EXPECT_FALSE(UnpackDDElParam(WM_DDE_ACK, packed, &low, &high));
  EXPECT_EQ(high, 0u);
  EXPECT_FALSE(FreeDDElParam(WM_DDE_ACK, packed));

  EXPECT_EQ(PackDDElParam(WM_DDE_EXECUTE, 0, handle), static_cast<LPARAM>(handle));
  ASSERT_TRUE(UnpackDDElParam(WM_DDE_EXECUTE, static_cast<LPARAM>(handle), &low, &high));
  EXPECT_EQ(high, handle);
  // Two 16-bit atoms fit in one LPARAM, so an initiation needs no record.
  EXPECT_EQ(PackDDElParam(WM_DDE_INITIATE, 0xC001, 0xC002), MAKELPARAM(0xC001, 0xC002));
}

}  // namespace
