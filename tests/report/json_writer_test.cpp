// Tests of report/json_writer.h.
#include "report/json_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/json_value.h"

namespace vorn {
namespace {

// The text is a std::string and not a char pointer because one case holds a NUL byte, which would
// end a C string early. The name only labels a failure.
struct QuotedCase {
  const char* name;
  std::string text;
  std::string quoted;
};

// Nothing a name holds can end the string or put a raw control character
// into the document.
TEST(JsonWriterTest, QuotesEveryCharacterThatCouldEndOrBreakAString) {
  // The NUL is added as a single character, since inside the literal it would cut the text short.
  // DEL (0x7F) is escaped along with the controls below 0x20, while bytes of UTF-8 sequences pass
  // through unchanged.
  const QuotedCase cases[] = {
      {"plain", "Anna Bakker", "\"Anna Bakker\""},
      {"quote", "Joe \"The Hack\"", "\"Joe \\\"The Hack\\\"\""},
      {"backslash", "C:\\RA\\", "\"C:\\\\RA\\\\\""},
      {"line ends and tab", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
      {"other controls", std::string("x\x01y\x1f") + '\0' + "\x7f",
       "\"x\\u0001y\\u001f\\u0000\\u007f\""},
      {"markup stays text", "<b>&amp;</b>", "\"<b>&amp;</b>\""},
      {"utf-8 kept", "M\xC3\xBCller", "\"M\xC3\xBCller\""},
  };
  for (const QuotedCase& test : cases) {
    EXPECT_EQ(JsonQuoted(test.text), test.quoted) << test.name;
  }
}

// One CP437 byte can become several in UTF-8: 0x81 takes two, and the line-drawing 0xC4 and 0xD9
// take three each. The quotes in the same text must still be escaped after the conversion.
TEST(JsonWriterTest, WritesCp437TextAsUtf8) {
  JsonWriter json;
  json.beginArray();
  json.cp437String("M\x81ller \xC4\xD9 \"x\"");
  json.endArray();
  // The document ends with a line end after the closing bracket, which is part of the expected
  // text.
  const std::string document = json.finish();
  EXPECT_EQ(document, "[\n  \"M\xC3\xBCller \xE2\x94\x80\xE2\x94\x98 \\\"x\\\"\"\n]\n");
}

// The nesting, the commas and the empty containers read back as written.
TEST(JsonWriterTest, WritesADocumentThatReadsBackAsWritten) {
  JsonWriter json;
  json.beginObject();
  json.key("board");
  json.string("Vorn");
  json.key("rows");
  json.beginArray();
  json.beginObject();
  json.key("users");
  json.number(-12);
  json.key("share");
  // A decimal is handed over as text and written as it stands, so the trailing zero of 3.10
  // survives.
  json.decimal("3.10");
  json.endObject();
  // An empty array and an empty object follow a filled one, so the commas between elements are
  // tested where the elements themselves have no content.
  json.beginArray();
  json.endArray();
  json.beginObject();
  json.endObject();
  json.endArray();
  json.key("known");
  json.boolean(false);
  json.key("calls");
  json.null();
  json.endObject();
  const std::string document = json.finish();

  std::string error;
  const auto value = testing::ParseJson(document, &error);
  ASSERT_TRUE(value) << error << "\n" << document;
  EXPECT_EQ((*value)["board"].text, "Vorn");
  ASSERT_EQ((*value)["rows"].size(), 3u);
  // Numbers are compared by the text the parser kept, which would show a changed digit or a lost
  // zero.
  EXPECT_EQ((*value)["rows"][0]["users"].text, "-12");
  EXPECT_EQ((*value)["rows"][0]["share"].text, "3.10");
  EXPECT_EQ((*value)["rows"][1].kind, testing::JsonValue::Kind::kArray);
  EXPECT_EQ((*value)["rows"][2].kind, testing::JsonValue::Kind::kObject);
  EXPECT_EQ((*value)["known"].kind, testing::JsonValue::Kind::kBoolean);
  EXPECT_TRUE((*value)["calls"].isNull());
  // A null figure still has its key in the document, so a reader can tell an unknown value from a
  // member that is not there.
  EXPECT_TRUE((*value).has("calls"));
  // The parser does not show the layout, so the raw text is searched: two spaces for each level
  // and one member to a line.
  EXPECT_NE(document.find("\n  \"rows\": [\n    {\n      \"users\": -12,"), std::string::npos)
      << document;
}

}  // namespace
}  // namespace vorn
