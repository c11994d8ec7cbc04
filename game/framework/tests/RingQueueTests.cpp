#include "game/framework/common/RingQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Zumbra::Velk::Common::RingQueue;

std::vector<std::string> Drain(RingQueue<std::string>& queue)
{
    std::vector<std::string> out;
    while (!queue.empty()) {
        out.push_back(queue.front());
        queue.pop_front();
    }
    return out;
}

// Rotating (front to the back) keeps the order, also while the buffer grows with its items wrapped round its end.
TEST(RingQueue, RotatingAndGrowingKeepFirstInFirstOut)
{
    RingQueue<std::string> queue;
    for (int i = 0; i < 6; ++i) {
        queue.push_back("item " + std::to_string(i));
    }
    for (int turn = 0; turn < 5; ++turn) { // the head is now past the middle of the buffer of 8
        queue.push_back(queue.front());
        queue.pop_front();
    }
    for (int i = 6; i < 12; ++i) { // grows while wrapped
        queue.push_back("item " + std::to_string(i));
    }
    EXPECT_EQ(queue.size(), 12u);
    const std::vector<std::string> expected{"item 5", "item 0", "item 1", "item 2", "item 3", "item 4",
                                            "item 6", "item 7", "item 8", "item 9", "item 10", "item 11"};
    EXPECT_EQ(Drain(queue), expected);

    queue.push_back("a");
    queue.push_back("b");
    queue.clear();
    EXPECT_TRUE(queue.empty());
    queue.push_back("c");
    EXPECT_EQ(Drain(queue), std::vector<std::string>{"c"});
}

// A dropped item's slot lets go of what it held (the executors' queues hold callbacks and what they capture), and a
// queue given room at the start keeps its order past that room.
TEST(RingQueue, ADroppedItemIsLetGoAndAQueueWithRoomGrowsPastIt)
{
    RingQueue<std::shared_ptr<int>> queue(4);
    EXPECT_TRUE(queue.empty());
    for (int i = 0; i < 6; ++i) {
        queue.push_back(std::make_shared<int>(i));
    }
    std::weak_ptr<int> watched = queue.front();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(*queue.front(), i);
        queue.pop_front();
    }
    EXPECT_TRUE(watched.expired()) << "a dropped item must not live on in its slot";
}

} // namespace
