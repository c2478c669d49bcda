// Tests of the thread layer's identifiers, records and queues.
#include "platform/core/thread_layer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/started_core.h"

namespace {

using ThreadLayerTest = StartedCore;

// The fixture has already started the core, so the table holds one record before this test runs. A
// second Startup asking for no extra records still answers no error and leaves the length at 1.
TEST_F(ThreadLayerTest, StartsOnceWithTheMainRecord) {
  EXPECT_EQ(ThreadLayer::TableLength(), 1u);
  EXPECT_EQ(ThreadLayer::Startup(0, 0), kPlatformNoError);
  EXPECT_EQ(ThreadLayer::TableLength(), 1u);
  ASSERT_NE(ThreadLayer::MainRecord(), nullptr);
  EXPECT_EQ(ThreadLayer::MainRecord()->threadId, 1u);
  EXPECT_EQ(ThreadLayer::Kill(1), kPlatformErrBadReference);  // the main thread's record stays
}

TEST_F(ThreadLayerTest, KilledIdentifierStopsBeingValid) {
  // Three records are added beside the main thread's, giving a table of 4, and all three start in
  // the idle queue.
  ASSERT_EQ(ThreadLayer::Startup(3, 16384), kPlatformNoError);
  EXPECT_EQ(ThreadLayer::TableLength(), 4u);
  EXPECT_EQ(ThreadLayer::IdleQueue()->count, 3u);
  ThreadRecord* record = MutexQueue::PopFront(ThreadLayer::IdleQueue());
  ASSERT_NE(record, nullptr);
  uint32_t id = record->threadId;
  // The first idle record's identifier is expected to be 1 << 16 (65536), so an identifier is not
  // the record's table index 1.
  EXPECT_EQ(id, 1u << 16);
  // The record is parked in queue in use 1 so that Kill has to take it out of whichever queue
  // holds it. Kill then returns it to the idle queue with identifier 0.
  MutexQueue::PushBack(ThreadLayer::QueueInUse(1), record);
  EXPECT_EQ(ThreadLayer::Kill(id), kPlatformNoError);
  EXPECT_EQ(record->threadId, 0u);
  EXPECT_EQ(record->queue, ThreadLayer::IdleQueue());
  EXPECT_EQ(ThreadLayer::QueueInUse(1)->count, 0u);
  // The record now holds identifier 0, so its old identifier no longer matches and a second Kill
  // is refused. An identifier that was never handed out is refused the same way.
  EXPECT_EQ(ThreadLayer::Kill(id), kPlatformErrBadReference);
  EXPECT_EQ(ThreadLayer::Kill(0x00630000), kPlatformErrBadReference);
  // An idle record killed stays once in the idle queue.
  ThreadRecord* idle = ThreadLayer::IdleQueue()->head;
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(ThreadLayer::Kill(idle->threadId), kPlatformNoError);
  EXPECT_EQ(idle->threadId, 0u);
  EXPECT_EQ(ThreadLayer::IdleQueue()->count, 3u);
  uint32_t linked = 0;
  // The walk stops at 4 links, so a record linked in twice, or a cycle, cannot hang the test.
  for (ThreadRecord* r = ThreadLayer::IdleQueue()->head; r != nullptr && linked < 4; r = r->next) ++linked;
  EXPECT_EQ(linked, 3u);
}

TEST_F(ThreadLayerTest, ShutdownEmptiesEveryQueueInUse) {
  ASSERT_EQ(ThreadLayer::Startup(3, 0), kPlatformNoError);
  for (int which = 0; which < 3; ++which) {
    // One idle record goes into each of queues in use 0, 1 and 2, so Shutdown has to drain every
    // queue, not just the idle one.
    MutexQueue::PushBack(ThreadLayer::QueueInUse(which), MutexQueue::PopFront(ThreadLayer::IdleQueue()));
  }
  ThreadLayer::Shutdown();  // records left in any queue would leak (the leak checker sees them)
  EXPECT_EQ(ThreadLayer::TableLength(), 0u);
  EXPECT_EQ(ThreadLayer::QueueInUse(2)->count, 0u);
  // After a full Shutdown the layer can start again and recreate the main record.
  EXPECT_EQ(ThreadLayer::Startup(0, 0), kPlatformNoError);
  EXPECT_EQ(ThreadLayer::TableLength(), 1u);
}

TEST(MutexQueueTest, PushPopAndRemove) {
  MutexQueue queue;
  ASSERT_EQ(MutexQueue::Init(&queue), kPlatformNoError);
  ThreadRecord records[3];
  std::memset(records, 0, sizeof records);
  for (ThreadRecord& record : records) MutexQueue::PushBack(&queue, &record);
  EXPECT_EQ(queue.count, 3u);
  ThreadRecord stranger;
  std::memset(&stranger, 0, sizeof stranger);
  // A record that was never pushed is not found: Remove answers nullptr and the count stays at 3.
  EXPECT_EQ(MutexQueue::Remove(&queue, &stranger), nullptr);
  EXPECT_EQ(queue.count, 3u);
  // Removing the tail moves the tail back to the previous record and clears the removed record's
  // queue pointer.
  EXPECT_EQ(MutexQueue::Remove(&queue, &records[2]), &records[2]);  // the tail
  EXPECT_EQ(queue.tail, &records[1]);
  EXPECT_EQ(records[2].queue, nullptr);
  EXPECT_EQ(MutexQueue::PopFront(&queue), &records[0]);
  EXPECT_EQ(MutexQueue::PopFront(&queue), &records[1]);
  // Once the last record is popped the queue is empty and the tail is reset to nullptr, so popping
  // again answers nullptr.
  EXPECT_EQ(queue.tail, nullptr);
  EXPECT_EQ(MutexQueue::PopFront(&queue), nullptr);
  MutexQueue::Destroy(&queue);
  EXPECT_EQ(queue.mutex, nullptr);
}

}  // namespace
