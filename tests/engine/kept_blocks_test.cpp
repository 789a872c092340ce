// The kept blocks the scene's kid lists are made in: a block given back is the next one of its size
// class handed out, sizes of other classes and large requests never share it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gx/blocks.h"
#include "gx/node.h"

namespace {

TEST(KeptBlocks, AGivenBackBlockIsReusedOnlyByItsOwnSizeClass) {
    using namespace gx::blocks;
    if (!Kept()) GTEST_SKIP() << "this build takes every block from the heap";
    const size_t before = Waiting();
    void* a = Take(40);  // the 48-byte class
    std::memset(a, 0xab, 40);
    Give(a, 40);
    EXPECT_EQ(Waiting(), before + 1);
    void* other = Take(80);  // another class: not the block just given
    EXPECT_NE(other, a);
    void* again = Take(33);  // the same class as 40
    EXPECT_EQ(again, a);
    EXPECT_EQ(Waiting(), before);
    void* big = Take(kLargest + 1);  // from the heap and back to it
    Give(big, kLargest + 1);
    EXPECT_EQ(Waiting(), before);
    Give(again, 33);
    Give(other, 80);
    Give(nullptr, 16);
}

TEST(KeptBlocks, AKidListIsMadeInTheMemoryTheLastOneGaveBack) {
    if (!gx::blocks::Kept()) GTEST_SKIP() << "this build takes every block from the heap";
    const gx::Visual* const* first = nullptr;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        gx::Ptr<gx::Visual> root(gx::Make<gx::Visual>());
        for (int i = 0; i < 20; ++i) root->Attach(gx::Make<gx::Visual>(), i % 3, i);
        ASSERT_EQ(root->Kids().size(), 20u);
        for (size_t i = 1; i < root->Kids().size(); ++i)  // sorted by z, then the order of attaching
            EXPECT_LE(root->Kids()[i - 1]->Z(), root->Kids()[i]->Z());
        if (round == 0)
            first = root->Kids().data();
        else
            EXPECT_EQ(root->Kids().data(), first);
        gx::DeferPool::Drain();
    }
}

}  // namespace
