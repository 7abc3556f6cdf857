// Console input on the headless model: characters of typed lines, key tests
// and key reads, the line editor, and reads that must not wait when no key
// can come.
#include <gtest/gtest.h>

#include <string>

#include "console/console_fixture.h"
#include "runtime/console/console.h"
#include "runtime/console/keyboard.h"

namespace {

using test::ConsoleTest;
using rt::platform::InputRecord;

uint32_t input_mode() {
    uint32_t mode = 0;
    EXPECT_TRUE(rt::platform::get_console_mode(rt::console_state.input_handle, &mode));
    return mode;
}

uint32_t queued() {
    InputRecord records[8];
    uint32_t n = 0;
    EXPECT_TRUE(rt::platform::peek_console_input(rt::console_state.input_handle, records, 8, &n));
    return n;
}

TEST_F(ConsoleTest, ReadsWithoutAKeyboardReturnAtOnceAsEnter) {
    // Headless, standard input is no console: the read fails and gives the
    // end of a line, which is also what exit_program's pause waits for.
    EXPECT_EQ(rt::read_console_char(), '\n');
    rt::ensure_console();
    EXPECT_EQ(rt::read_console_char(), '\n');
    EXPECT_FALSE(rt::key_waiting());
    EXPECT_EQ(rt::read_key(false), -1);
    EXPECT_EQ(rt::read_key(true), '\n');
    // The console input itself, with nothing typed, ends an empty line; a
    // Windows console waits for a key there.
    if (rt::build::windows) return;
    use_console_input();
    EXPECT_EQ(rt::read_console_char(), '\n');
    EXPECT_EQ(rt::read_key(true), '\n');
    EXPECT_EQ(input_mode(), 7u);
}

TEST_F(ConsoleTest, ALineTypedIsEchoedAndReadEndingInALineFeed) {
    use_console_input();
    rt::console_write("name? ");
    type({key('a'), key('x'), key(8, rt::platform::vk_back), key(0, rt::platform::vk_up), key('b'),
          key('\r', rt::platform::vk_return), key('n')});
    std::string got;
    for (int i = 0; i < 3; ++i) got += char(rt::read_console_char());
    EXPECT_EQ(got, "ab\n");
    EXPECT_EQ(line(0), "name? ab");
    EXPECT_EQ(cursor().y, 1);
    EXPECT_EQ(cursor().x, 0);
    // The key typed after Enter waits for the next line.
    EXPECT_EQ(queued(), 1u);
}

TEST_F(ConsoleTest, ReadKeyWithoutWaitingTakesOnlyKeyPresses) {
    use_console_input();
    EXPECT_EQ(rt::read_key(false), -1);
    EXPECT_EQ(input_mode(), 7u);
    InputRecord mouse = {rt::platform::mouse_event, false, 0, 0, 0, 0};
    InputRecord release = key('q');
    release.key_down = false;
    type({mouse, release});
    EXPECT_EQ(rt::read_key(false), -1);
    EXPECT_EQ(queued(), 0u);
    type({mouse, key('x')});
    EXPECT_TRUE(rt::key_waiting());
    EXPECT_EQ(queued(), 1u);  // the mouse event is gone, the key stays
    EXPECT_EQ(rt::read_key(false), 'x');
    EXPECT_EQ(input_mode(), 7u);
    EXPECT_EQ(line(0), "");  // no echo
}

TEST_F(ConsoleTest, ReadKeySkipsKeysWithoutACharacter) {
    use_console_input();
    type({key(0, rt::platform::vk_f1), key('y'), key('\r', rt::platform::vk_return)});
    EXPECT_TRUE(rt::key_waiting());
    EXPECT_EQ(rt::read_key(false), 'y');
    // Enter gives a carriage return and a line feed; the read keeps the
    // line feed.
    EXPECT_EQ(rt::read_key(true), '\n');
    EXPECT_EQ(queued(), 0u);
}

TEST_F(ConsoleTest, TheEditorTakesBackspaceAndReturnsTheLineEnd) {
    use_console_input();
    rt::console_write("> ");
    type("abc");
    type({key(8, rt::platform::vk_back), key('\r', rt::platform::vk_return)});
    char buffer[79];
    EXPECT_EQ(rt::edit_console_line(buffer), '\n');
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(line(0), "> ab");
    EXPECT_EQ(input_mode(), 7u);
}

TEST_F(ConsoleTest, TheEditorStopsAtColumnSeventyEight) {
    use_console_input();
    type(std::string(80, 'k'));
    type({key(8, rt::platform::vk_back), key('z'), key('\n')});
    char buffer[79];
    EXPECT_EQ(rt::edit_console_line(buffer), '\n');
    EXPECT_EQ(std::string(buffer), std::string(77, 'k') + "z");
    EXPECT_EQ(line(0), std::string(77, 'k') + "z");
}

TEST_F(ConsoleTest, TheEditorIgnoresCodesOutsideItsRange) {
    use_console_input();
    // Codes 26 to 127 are typed, Escape among them.
    type({key(1), key(25), key(26), key(27), key(127), key(128), key(200), key('m'), key('\n')});
    char buffer[79];
    EXPECT_EQ(rt::edit_console_line(buffer), '\n');
    EXPECT_EQ(std::string(buffer), "\x1a\x1b\x7fm");
}

InputRecord key_with(uint8_t c, uint16_t virtual_key, uint32_t control_keys) {
    return {rt::platform::key_event, true, 1, virtual_key, c, control_keys};
}

TEST_F(ConsoleTest, KeyEventsGiveTheKeyTheCharacterAndTheModifiers) {
    namespace host = rt::platform;
    using rt::KeyEvent;
    use_console_input();
    const struct {
        InputRecord typed;
        KeyEvent event;
    } cases[] = {
        {key_with('a', 'A', 0), {'A', 'a', false, false, false}},
        {key_with(0, host::vk_up, host::shift_pressed), {rt::key::up, 0, true, false, false}},
        {key_with(1, 'A', host::left_ctrl_pressed), {'A', 1, false, true, false}},
        {key_with('x', 'X', host::right_alt_pressed), {'X', 'x', false, false, true}},
        {key_with(0, host::vk_next, host::right_ctrl_pressed | host::left_alt_pressed),
         {rt::key::page_down, 0, false, true, true}},
        {key_with('\r', host::vk_return, 0), {rt::key::enter, 13, false, false, false}},
        {key_with(0, host::vk_escape, 0), {rt::key::escape, 27, false, false, false}},  // as Wine gives it
        {key_with(' ', 0, 0), {rt::key::space, ' ', false, false, false}},             // as a terminal gives it
        {key_with(',', 0, 0), {0, ',', false, false, false}},
        {key_with(0, host::vk_f1 + 4, 0), {rt::key::f1 + 4, 0, false, false, false}},
    };
    for (const auto& c : cases) {
        type({c.typed});
        KeyEvent e = rt::read_key_event(false);
        EXPECT_EQ(e.key, c.event.key) << "character " << int(c.typed.character);
        EXPECT_EQ(e.character, c.event.character) << "key " << c.typed.virtual_key;
        EXPECT_EQ(e.shift, c.event.shift) << "key " << c.typed.virtual_key;
        EXPECT_EQ(e.control, c.event.control) << "key " << c.typed.virtual_key;
        EXPECT_EQ(e.alt, c.event.alt) << "key " << c.typed.virtual_key;
    }
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(input_mode(), 7u);
    EXPECT_EQ(line(0), "");  // nothing echoed
}

TEST_F(ConsoleTest, KeyEventsSkipWhatIsNoKeyPress) {
    use_console_input();
    EXPECT_EQ(rt::read_key_event(false).key, rt::key::none);
    InputRecord mouse = {rt::platform::mouse_event, false, 0, 0, 0, 0};
    InputRecord release = key('q');
    release.key_down = false;
    InputRecord shift_alone = key_with(0, 0x10, rt::platform::shift_pressed);
    type({mouse, release, shift_alone});
    EXPECT_TRUE(rt::key_waiting());  // the Shift press is a key press to key_waiting
    EXPECT_EQ(rt::read_key_event(false).key, rt::key::none);
    EXPECT_EQ(queued(), 0u);
    // With wait, what is no key press is skipped on the way to one; the
    // records behind it stay.
    type({mouse, shift_alone, key_with(0, rt::platform::vk_down, rt::platform::shift_pressed), key('z')});
    rt::KeyEvent down = rt::read_key_event(true);
    EXPECT_EQ(down.key, rt::key::down);
    EXPECT_TRUE(down.shift);
    EXPECT_TRUE(rt::key_waiting());
    EXPECT_EQ(queued(), 1u);
    EXPECT_EQ(rt::read_key_event(true).character, 'z');
}

TEST_F(ConsoleTest, KeyEventsLineInputAndKeyReadsShareTheQueue) {
    use_console_input();
    // A key read takes the keys up to its own; the line read after it
    // starts with the keys typed after that one.
    type({key(0, rt::platform::vk_f1), key(0, rt::platform::vk_down), key('a'), key('b'),
          key('\r', rt::platform::vk_return), key('y'), key(0, rt::platform::vk_home)});
    EXPECT_EQ(rt::read_key_event(false).key, rt::key::f1);
    EXPECT_EQ(rt::read_key_event(true).key, rt::key::down);
    std::string got;
    for (int i = 0; i < 3; ++i) got += char(rt::read_console_char());
    EXPECT_EQ(got, "ab\n");
    EXPECT_EQ(line(0), "ab");  // the line's echo, nothing of the keys before it
    EXPECT_EQ(rt::read_key(false), 'y');
    EXPECT_EQ(rt::read_key_event(false).key, rt::key::home);
    EXPECT_EQ(input_mode(), 7u);
}

TEST_F(ConsoleTest, KeyEventsWithoutAKeyboardReturnNoneAtOnce) {
    // Headless, standard input is no console: nothing can come, so even the
    // wait ends at once, and the console has been made.
    EXPECT_EQ(rt::read_key_event(false).key, rt::key::none);
    EXPECT_FALSE(rt::console_state.console_created);
    EXPECT_EQ(rt::read_key_event(true).key, rt::key::none);
    EXPECT_TRUE(rt::console_state.console_created);
}

TEST_F(ConsoleTest, WaitingForAKeyMakesTheConsole) {
    // Standard input is no console here: the wait ends at once.
    EXPECT_EQ(rt::wait_for_key(rt::NoValue), '\n');
    EXPECT_TRUE(rt::console_state.console_created);
}

}  // namespace
