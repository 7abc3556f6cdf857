// seek, where, flush and byte-range locks. The lock tests hold a lock in
// this process and ask for ranges from another one, lock_probe.
#include <gtest/gtest.h>


#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "platform/build_switches.h"
#include "io/io_fixture.h"
#include "runtime/io/open_close.h"
#include "runtime/io/write_to_file.h"
#include "runtime/machine/file_services.h"
#include "runtime/machine/machine.h"
#include "support/fatal.h"

namespace {

using rt::Object;
using test::str;

// Drives the file services through rt::machine_func: code 19 seeks, 20 tells the position, 60
// flushes, 61 locks and 62 unlocks. The helpers make files, open them and pack the argument
// sequences; the tests then compare results, the bytes on disk, or the message of a fatal error.
// Files live in rt::io_state, which the whole process shares, so tests call test::fresh_files()
// before they open one. Positions and offsets above 1073741823 do not fit an integer object and
// travel as doubles. The lock fixtures run a test or skip it according to the build.
Object seq(std::initializer_list<Object> elements) {
    rt::SequenceBlock* block = rt::new_sequence(int32_t(elements.size()));
    int32_t i = 0;
    for (Object e : elements) block->elements[i++] = e;
    return rt::sequence_object(block);
}

// A file of size bytes; past a few thousand it is sparse and costs no disk.
std::string make_file(const test::TempDir& dir, const char* name, uint64_t size) {
    std::string path = dir.file(name);
    // The unnamed stream is destroyed at the end of this statement, so the file is closed before
    // it is resized or opened again. A size of 100 writes 100 bytes of 'b'; 3000000000 writes none
    // and leaves the length to the next step.
    std::ofstream(path, std::ios::binary) << std::string(size <= 4096 ? size_t(size) : 0, 'b');
    if (size > 4096) std::filesystem::resize_file(path, size);
    return path;
}

Object open_file(const std::string& path, const char* mode) {
    Object fn = rt::open(str(path), str(mode));
    // A failed open is recorded here but does not stop the test; the number is returned all the
    // same.
    EXPECT_GE(fn, 3) << path;
    return fn;
}

// Both values go in one sequence, while where takes the bare file number. The result is 0 when the
// position was set and -1 when it was refused.
Object seek(Object fn, Object position) { return rt::machine_func(19, seq({fn, position})); }
Object where(Object fn) { return rt::machine_func(20, fn); }

TEST(SeekWhere, MovesAndTellsPositions) {
    test::fresh_files();
    test::TempDir dir;
    Object fn = open_file(make_file(dir, "hundred", 100), "rb");
    EXPECT_EQ(where(fn), 0);
    // Position -1 stands for the end of the file, here 100.
    EXPECT_EQ(seek(fn, -1), 0);
    EXPECT_EQ(where(fn), 100);
    EXPECT_EQ(seek(fn, 10), 0);
    EXPECT_EQ(where(fn), 10);
    // The fraction is dropped: 7.9 seeks to 7.
    EXPECT_EQ(seek(fn, rt::new_double(7.9)), 0);
    EXPECT_EQ(where(fn), 7);
    // Below -1 no position has a meaning, so the seek is refused and the file stays at 7, as the
    // where after it shows.
    EXPECT_EQ(seek(fn, -5), -1);
    EXPECT_EQ(seek(fn, rt::new_double(-2.0)), -1);
    EXPECT_EQ(where(fn), 7);
    // Reading straight from the C stream proves that the service moved the stream itself: the byte
    // at 7 is read and the position becomes 8.
    EXPECT_EQ(std::fgetc(rt::io_state.file_table[fn].stream), 'b');
    EXPECT_EQ(where(fn), 8);
    // A file number given as a double.
    EXPECT_EQ(where(rt::new_double(fn + 0.5)), 8);
}

TEST(SeekWhere, BufferedWritesCountAndGoOutFirst) {
    test::fresh_files();
    test::TempDir dir;
    std::string path = dir.file("written");
    Object fn = open_file(path, "wb");
    rt::write_to_file(fn, str("abcdef"));
    // The six bytes may still be in the stream's buffer, yet they count in the position.
    EXPECT_EQ(where(fn), 6);
    // The buffered bytes must go out before the move. XY then replaces offsets 2 and 3, so abcdef
    // becomes abXYef.
    EXPECT_EQ(seek(fn, 2), 0);
    rt::write_to_file(fn, str("XY"));
    // The end is 6, the length of the file, and not 4, where the last write stopped.
    EXPECT_EQ(seek(fn, -1), 0);
    EXPECT_EQ(where(fn), 6);
    rt::close_file(fn);
    EXPECT_EQ(test::read_file(path), "abXYef");
}

TEST(SeekWhere, PositionsPast2And4GiB) {
    test::fresh_files();
    test::TempDir dir;
    Object fn = open_file(make_file(dir, "sparse", 3000000000), "rb");
    EXPECT_EQ(seek(fn, -1), 0);
    Object end = where(fn);
    // An assertion that stops the test, because double_value may only be applied to a double.
    ASSERT_TRUE(rt::is_double(end));
    EXPECT_EQ(rt::double_value(end), 3000000000.0);
    // Every position that where gives is one that seek takes.
    for (double position : {1073741824.0, 2147483648.0, 4294967295.0, 5000000000.0}) {
        // The positions start one above the largest integer object and go past the signed and
        // unsigned 32-bit limits; 5000000000 also lies beyond the file's 3000000000 bytes, which a
        // seek allows.
        EXPECT_EQ(seek(fn, rt::new_double(position)), 0) << position;
        Object at = where(fn);
        ASSERT_TRUE(rt::is_double(at));
        EXPECT_EQ(rt::double_value(at), position);
    }
    // The largest value that still comes back as a plain integer, one below the first position of
    // the loop.
    EXPECT_EQ(seek(fn, 1073741823), 0);
    EXPECT_EQ(where(fn), 1073741823);
}

// A byte written past 4 GiB lands there and is read back from there, in
// every mode that writes and seeks; the file is sparse.
TEST(SeekWhere, WritesAndReadsPast4GiB) {
    for (const char* mode : {"wb", "ub", "w", "u"}) {
        test::fresh_files();
        test::TempDir dir;
        std::string path = make_file(dir, "sparse", 0);
        Object fn = open_file(path, mode);
        Object far = rt::new_double(5000000000.0);
        EXPECT_EQ(seek(fn, far), 0) << mode;
        // An atom writes a single byte, so the position goes from 5000000000 to 5000000001, which
        // is also the file's new length.
        rt::write_to_file(fn, 'x');
        Object after = where(fn);
        ASSERT_TRUE(rt::is_double(after)) << mode << ": " << after;
        EXPECT_EQ(rt::double_value(after), 5000000001.0) << mode;
        EXPECT_EQ(seek(fn, -1), 0) << mode;
        after = where(fn);
        ASSERT_TRUE(rt::is_double(after)) << mode << ": " << after;
        EXPECT_EQ(rt::double_value(after), 5000000001.0) << mode;
        // Closing writes out what is buffered; the size on disk and the second open depend on it.
        rt::close_file(fn);
        EXPECT_EQ(std::filesystem::file_size(path), 5000000001u) << mode;
        fn = open_file(path, "rb");
        EXPECT_EQ(seek(fn, far), 0) << mode;
        EXPECT_EQ(std::fgetc(rt::io_state.file_table[fn].stream), 'x') << mode;
        rt::close_file(fn);
    }
}

// Enters the reading end of a new pipe in the file table as file number n.
Object open_pipe_as(int32_t n) {
    // ends[0] is the reading end. It is put in the table directly, without rt::open; if the pipe
    // cannot be made, entry n stays as it was.
    int ends[2];
#ifdef _WIN32
    if (_pipe(ends, 256, _O_BINARY) == 0) rt::io_state.file_table[n] = {_fdopen(ends[0], "r"), rt::file_reading};
#else
    if (pipe(ends) == 0) rt::io_state.file_table[n] = {fdopen(ends[0], "r"), rt::file_reading};
#endif
    return n;
}

TEST(SeekWhereDeathTest, Messages) {
    test::fresh_files();
    // Number 5 is within the table but has no open file, while 25 and -1 are outside it; the two
    // cases have different messages.
    EXPECT_FATAL(where(5), "file must be open for where()");
    EXPECT_FATAL(where(25), "bad file number (25)");
    EXPECT_FATAL(where(str("x")), "file number must be an atom");
    EXPECT_FATAL(seek(5, 0), "file must be open for seek()");
    EXPECT_FATAL(seek(-1, 0), "bad file number (-1)");
    // File 1 passes the file check, so the complaint is about the position: a string is a
    // sequence, even when it holds digits.
    EXPECT_FATAL(seek(1, str("12")), "seek: an integer was expected, not a sequence");
    EXPECT_FATAL(rt::machine_func(19, seq({1})), "seek: the argument must be a sequence of 2 elements");
    // A pipe has no position.
    EXPECT_FATAL(where(open_pipe_as(5)), "where() failed on this file");
}

TEST(Flush, WritesOutBufferedOutputThroughTheOutputCache) {
    test::fresh_files();
    test::TempDir dir;
    std::string path = dir.file("flushed");
    Object fn = open_file(path, "w");
    rt::write_to_file(fn, str("held in the buffer"));
    // Nothing has reached the disk yet; without this check the test could not tell a flush from an
    // unbuffered write.
    ASSERT_EQ(test::read_file(path), "");
    EXPECT_EQ(rt::machine_func(60, fn), 1);
    EXPECT_EQ(test::read_file(path), "held in the buffer");
    // Flushing selects the file as the current output file. An integer file number is remembered
    // as such; the double form further down flushes too but leaves NoValue as the number, with the
    // stream still that of fn.
    EXPECT_EQ(rt::io_state.last_put_file, fn);
    EXPECT_EQ(rt::machine_func(60, rt::new_double(fn)), 1);
    EXPECT_EQ(rt::io_state.last_put_file, rt::NoValue);
    EXPECT_EQ(rt::io_state.last_put_stream, rt::io_state.file_table[fn].stream);
}

TEST(FlushDeathTest, TheFileMustBeOpenForWriting) {
    test::fresh_files();
    // File 0 is open, but not for writing, so its message differs from that of 9, which is not
    // open at all.
    EXPECT_FATAL(rt::machine_func(60, 0), "wrong file mode for attempted operation");
    EXPECT_FATAL(rt::machine_func(60, 9), "file number 9 is not open");
}

// What lock_probe, another process, is given for the range.
int lock_in_other_process(const std::string& path, const std::vector<std::string>& range) {
    std::vector<std::string> argv = {test::test_program("lock_probe"), path};
    argv.insert(argv.end(), range.begin(), range.end());
    test::ProcessResult r = test::run_process(argv, "", "", true);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    if (r.out == test::text_mode("locked 1\n")) return 1;
    if (r.out == test::text_mode("locked 0\n")) return 0;
    ADD_FAILURE() << "lock_probe wrote [" << r.out << "]";
    // Neither 0 nor 1, so the caller's comparison fails as well.
    return -1;
}

// The kind sits between the file and the range, which makes the range the 3rd argument here and
// the 2nd in unlock, as the messages count them.
Object lock(Object fn, Object range, Object kind = 0) { return rt::machine_func(61, seq({fn, kind, range})); }
Object unlock(Object fn, Object range) { return rt::machine_func(62, seq({fn, range})); }

// Gives each test its own 100-byte file. Tests that hold in both builds use this fixture directly;
// the two derived ones pick a build.
class Locks : public testing::Test {
protected:
    void SetUp() override {
        test::fresh_files();
        path_ = make_file(dir_, "shared", 100);
    }
    test::TempDir dir_;
    std::string path_;
};

// The locks that the first build takes; the second build locks nothing.
class FirstBuildLocks : public Locks {
protected:
    void SetUp() override {
        // The skip returns from SetUp before the file is made, and the test body is not run.
        if (rt::build::second_build) GTEST_SKIP() << "the second build locks nothing";
        Locks::SetUp();
    }
};

class SecondBuildLocks : public Locks {
protected:
    void SetUp() override {
        if (!rt::build::second_build) GTEST_SKIP() << "the first build locks";
        Locks::SetUp();
    }
};

TEST_F(FirstBuildLocks, ALockedRangeIsRefusedUntilUnlocked) {
    Object fn = open_file(path_, "u");
    // Both ends belong to the range: 0 to 10 is refused because of byte 10 alone, while 0 to 9 and
    // 21 to 30 are granted.
    EXPECT_EQ(lock(fn, seq({10, 20})), 1);
    EXPECT_EQ(lock_in_other_process(path_, {"15", "30"}), 0);
    EXPECT_EQ(lock_in_other_process(path_, {"0", "10"}), 0);
    EXPECT_EQ(lock_in_other_process(path_, {"21", "30"}), 1);
    EXPECT_EQ(lock_in_other_process(path_, {"0", "9"}), 1);
    EXPECT_EQ(unlock(fn, seq({10, 20})), 1);
    EXPECT_EQ(lock_in_other_process(path_, {"15", "30"}), 1);
}

TEST_F(FirstBuildLocks, ClosingTheFileReleasesItsLocks) {
    Object fn = open_file(path_, "u");
    EXPECT_EQ(lock(fn, seq({10, 20})), 1);
    EXPECT_EQ(lock_in_other_process(path_, {"15", "30"}), 0);
    // No unlock comes before the close, so the range is free afterwards through the close alone.
    rt::close_file(fn);
    EXPECT_EQ(lock_in_other_process(path_, {"15", "30"}), 1);
}

TEST_F(FirstBuildLocks, AnEmptyRangeLocksTheWholeFile) {
    Object fn = open_file(path_, "u");
    // The lock kind is not looked at.
    EXPECT_EQ(lock(fn, seq({}), str("any kind")), 1);
    EXPECT_EQ(lock_in_other_process(path_, {"0", "0"}), 0);
    EXPECT_EQ(lock_in_other_process(path_, {"4294967294", "4294967294"}), 0);
    EXPECT_EQ(lock_in_other_process(path_, {"all"}), 0);
    // Offset 4294967295 lies past the range.
    EXPECT_EQ(lock_in_other_process(path_, {"4294967295", "4294967295"}), 1);
    // The empty range also stands for the whole file when unlocking.
    EXPECT_EQ(unlock(fn, seq({})), 1);
    EXPECT_EQ(lock_in_other_process(path_, {"all"}), 1);
}

TEST_F(FirstBuildLocks, OffsetsAreUnsigned) {
    Object fn = open_file(path_, "u");
    // Both offsets exceed 2147483647, the largest signed 32-bit value, and lie far past the file's
    // 100 bytes; the range need not exist in the file.
    EXPECT_EQ(lock(fn, seq({rt::new_double(3000000000.0), rt::new_double(3000000099.0)})), 1);
    EXPECT_EQ(lock_in_other_process(path_, {"3000000050", "3000000050"}), 0);
    EXPECT_EQ(lock_in_other_process(path_, {"2999999999", "2999999999"}), 1);
}

TEST_F(FirstBuildLocks, AReversedRangeLocksNothing) {
    Object fn = open_file(path_, "u");
    EXPECT_EQ(lock(fn, seq({10, 5})), 0);
    // Unsigned: -1 is the last offset of all, not one before 0.
    EXPECT_EQ(lock(fn, seq({-1, 5})), 0);
    // Had either refused call locked something, the probe could not get the whole file.
    EXPECT_EQ(lock_in_other_process(path_, {"all"}), 1);
    // Unlocking gives 1 even for a range that could never have been locked, so its result does not
    // tell whether a lock was held.
    EXPECT_EQ(unlock(fn, seq({10, 5})), 1);
    EXPECT_EQ(unlock(fn, seq({30, 40})), 1);  // never locked
}

TEST_F(FirstBuildLocks, AFileOpenForReadingGetsASharedLock) {
    Object fn = open_file(path_, "rb");
    EXPECT_EQ(lock(fn, seq({0, 50})), 1);
    // The other process wants to write, so it is refused.
    EXPECT_EQ(lock_in_other_process(path_, {"25", "25"}), 0);
}

TEST_F(SecondBuildLocks, TheArgumentsAreCheckedAndNothingIsLocked) {
    Object fn = open_file(path_, "u");
    EXPECT_EQ(lock(fn, seq({10, 20})), 1);
    EXPECT_EQ(lock(fn, seq({})), 1);
    // The reversed range still gives 0, so the result depends on the range although no lock is
    // taken.
    EXPECT_EQ(lock(fn, seq({10, 5})), 0);
    EXPECT_EQ(lock_in_other_process(path_, {"15", "30"}), 1);
    EXPECT_EQ(lock_in_other_process(path_, {"all"}), 1);
    EXPECT_EQ(unlock(fn, seq({10, 20})), 1);
    EXPECT_EQ(unlock(fn, seq({10, 5})), 1);
}

TEST_F(Locks, Messages) {
    Object fn = open_file(path_, "u");
    const char* third = "3rd argument to lock_file must be a sequence of length 0 or 2";
    const char* second = "2nd argument to unlock_file must be a sequence of length 0 or 2";
    EXPECT_FATAL(lock(fn, seq({1})), third);
    EXPECT_FATAL(lock(fn, seq({1, 2, 3})), third);
    // An atom gets the same message as a sequence of the wrong length.
    EXPECT_FATAL(lock(fn, 7), third);
    // The length is right here, so the check moves on to the elements, each of which must be an
    // atom.
    EXPECT_FATAL(lock(fn, seq({str("1"), 2})), "an integer was expected, not a sequence");
    EXPECT_FATAL(lock(fn, seq({1, seq({})})), "an integer was expected, not a sequence");
    EXPECT_FATAL(unlock(fn, seq({1})), second);
    EXPECT_FATAL(unlock(fn, 7), second);
    EXPECT_FATAL(unlock(fn, seq({seq({}), 2})), "an integer was expected, not a sequence");
    // The file comes first.
    EXPECT_FATAL(lock(9, seq({1})), "file number 9 is not open");
    EXPECT_FATAL(unlock(25, seq({})), "bad file number (25)");
    EXPECT_FATAL(lock(str("f"), seq({})), "file number must be an atom");
    // The outer sequence is checked too, with the service's name in the message; a bare file
    // number fails the same way for unlock_file.
    EXPECT_FATAL(rt::machine_func(61, seq({fn, 0})), "lock_file: the argument must be a sequence of 3 elements");
    EXPECT_FATAL(rt::machine_func(62, fn), "unlock_file: the argument must be a sequence of 2 elements");
}

}  // namespace
