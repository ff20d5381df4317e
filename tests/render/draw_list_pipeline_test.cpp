/*
 * Checks that completing a draw list runs just the steps its state flags call for, in the order
 * build, jump pointers, filter. A recorder takes the place of the real steps, notes each call as a
 * letter and reports back to the pipeline by marking the step done. The buffer's jump pointers
 * start out stale, which shows whether the pipeline rebuilt them itself.
 */
#include "render/draw_list_pipeline.h"

#include "render/cpu_quad_hit_tester.h"
#include "render/screen_buffer.h"
#include "world/static_item.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Records the steps; the jump pointers are noted as they stand when the filters run.
class RecordingSteps : public TDrawListSteps {
public:
    RecordingSteps(TDrawListPipeline& APipeline, TScreenBuffer& ABuffer)
        : pipeline(APipeline), buffer(ABuffer) {}

    void BuildScreenEntries() override {
        calls += 'B';
        pipeline.MarkBuilt();
    }
    void ApplyFilters() override {
        calls += buffer.JumpPointersValid() ? "F" : "f";
        pipeline.MarkFiltered();
    }

    TDrawListPipeline& pipeline;
    TScreenBuffer& buffer;
    std::string calls;
};

TEST(DrawListPipeline, RunsTheMissingStepsInOrder) {
    struct Row {
        bool Built, Sorted, Filtered;
        // B: rebuilt (the recorder leaves the jump pointers alone); F: filtered with valid jump
        // pointers, f: with stale ones.
        const char* Calls;
        bool JumpPointersRebuilt;
    };
    // A build marks the list sorted and drops the filtered flag. So the last row filters again
    // although it began as filtered, and no row that builds has its jump pointers rebuilt by the
    // pipeline.
    const Row rows[] = {
        {false, false, false, "Bf", false}, {true, false, false, "F", true}, {true, true, false, "f", false},
        {true, false, true, "", true},      {true, true, true, "", false},   {false, true, true, "Bf", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.Built << row.Sorted << row.Filtered);
        TScreenBuffer buffer(std::make_unique<TCpuQuadHitTester>());
        TStaticItem item;
        // Adding and deleting one item leaves the jump pointers stale, so valid ones later can
        // only come from Complete.
        buffer.Add(&item);
        buffer.Delete(&item);
        ASSERT_FALSE(buffer.JumpPointersValid());

        TDrawListPipeline pipeline;
        // This order matters: MarkBuilt after MarkFiltered would drop the filtered flag.
        pipeline.MarkBuilt();
        pipeline.MarkFiltered();
        if (!row.Built)
            pipeline.MarkScreenStale();
        if (!row.Sorted)
            pipeline.ClearSorted();
        if (!row.Filtered)
            pipeline.MarkFilterStale();

        RecordingSteps steps(pipeline, buffer);
        pipeline.Complete(buffer, steps);
        EXPECT_EQ(steps.calls, row.Calls);
        EXPECT_EQ(buffer.JumpPointersValid(), row.JumpPointersRebuilt);
        EXPECT_EQ(pipeline.State(),
                  TScreenBufferFlag::Built | TScreenBufferFlag::Sorted | TScreenBufferFlag::Filtered);
    }
}

TEST(DrawListPipeline, ARebuildLeavesTheListSortedButNotFiltered) {
    TDrawListPipeline pipeline;
    // Set first so that the build has a flag to drop.
    pipeline.MarkFiltered();
    pipeline.MarkBuilt();
    EXPECT_EQ(pipeline.State(), TScreenBufferFlag::Built | TScreenBufferFlag::Sorted);
    pipeline.MarkFiltered();
    pipeline.MarkScreenStale();
    EXPECT_EQ(pipeline.State(), TScreenBufferFlag::Sorted | TScreenBufferFlag::Filtered);
}

} // namespace
