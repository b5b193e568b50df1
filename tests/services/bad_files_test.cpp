// Broken files from the outside, read by the services: the content pack's manifest and
// world files, the saved-programs text in the preference store and the version manifest.
// Each broken input gets its Spanish message or the safe default, and nothing stored
// before it is lost.
#include <gmock/gmock.h>

#include <string>

#include "app/services/content_loader.h"
#include "app/services/saved_program_keeper.h"
#include "app/services/update_checker.h"
#include "services_fixture.h"

namespace trevalin::testing {
namespace {

using ::testing::ElementsAre;

// Builds a bracket-only JSON array nested `levels` deep; for example, nested(3) is "[[[]]]". The
// cases use it to pass the 100-level nesting limit that the messages name.
std::string nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// The loader looks for the manifest under this key in the fake asset store. The world file sits
// beside it, under the name the good manifest lists.
constexpr const char* kManifest = "assets/content/python/manifest.json";
constexpr const char* kWorldFile = "assets/content/python/mundo.json";
const std::string kGoodManifest =
    R"({"packId": "p", "name": "Trevalin", "language": "python", "worlds": ["mundo.json"]})";
const std::string kGoodWorld = R"({"worldId": "w", "title": "Mundo"})";

// Feeds the content loader a manifest text and a world text, and returns the message it throws.
class BadContentFiles : public ServicesTest {
 protected:
  // Returns the ContentLoadError text, or "(cargado)" when the pack loads without throwing. Each
  // call starts from freshly installed services.
  std::string loadError(const std::string& manifest, const std::string& world) {
    Services::install(Services::ports());  // forgets the texts kept by an earlier load
    // Replaces the whole file map, so only these two files exist for this load.
    assets->files = {{kManifest, manifest}, {kWorldFile, world}};
    try {
      ContentLoader::loadPack();
    } catch (const ContentLoadError& error) {
      return error.what();
    }
    return "(cargado)";
  }
};

// Byte numbers in the parse errors count from 1. The empty text fails at byte 1, and a 30-byte cut
// fails at byte 31. In the UTF-8 case, "{\"packId\": \"" takes 12 bytes and \xc3 is byte 13, so
// the '(' that cannot follow it is byte 14. 1e999 fails in the parser itself. 18446744073709551615
// parses but is outside 0 to 16. 4.0 is refused as not whole. nested(120) inside an object is 121
// levels and nested(101) is 101, both past 100.
TEST_F(BadContentFiles, EachBrokenManifestOrWorldFileNamesTheFileAndTheReason) {
  const std::string m = "No se pudo cargar el contenido (assets/content/python/manifest.json): ";
  const std::string w = "No se pudo cargar el contenido (assets/content/python/mundo.json): ";
  const struct {
    const char* what;
    std::string manifest, world, error;
  } cases[] = {
      {"empty manifest", "", kGoodWorld, m + "el texto no es JSON válido (byte 1)"},
      {"truncated manifest", kGoodManifest.substr(0, 30), kGoodWorld, m + "el texto no es JSON válido (byte 31)"},
      {"invalid UTF-8", "{\"packId\": \"\xc3\x28\"}", kGoodWorld, m + "el texto no es JSON válido (byte 14)"},
      {"worlds not a list", R"({"packId": "p", "name": "n", "language": "python", "worlds": "mundo.json"})", kGoodWorld,
       m + "worlds: se esperaba una lista de textos"},
      {"indentSize beyond a double", R"({"packId": "p", "name": "n", "language": "python", "indentSize": 1e999})",
       kGoodWorld, m + "el texto no es JSON válido (un número es demasiado grande)"},
      {"indentSize huge", R"({"packId": "p", "name": "n", "language": "python", "indentSize": 18446744073709551615})",
       kGoodWorld, m + "indentSize: la sangría debe estar entre 0 y 16 espacios"},
      {"indentSize real", R"({"packId": "p", "name": "n", "language": "python", "indentSize": 4.0})", kGoodWorld,
       m + "indentSize: se esperaba un número entero (como 2, no 2.0)"},
      {"deep manifest", "{\"x\": " + nested(120) + "}", kGoodWorld, m + "el JSON tiene más de 100 niveles de anidación"},
      {"empty world file", kGoodManifest, "", w + "el texto no es JSON válido (byte 1)"},
      {"world file a list", kGoodManifest, "[]", w + "se esperaba un objeto JSON"},
      {"world with a wrong type", kGoodManifest, R"({"worldId": "w", "title": "t", "order": "1"})",
       w + "order: se esperaba un número entero (como 2, no 2.0)"},
      {"deep world file", kGoodManifest, nested(101), w + "el JSON tiene más de 100 niveles de anidación"},
  };
  for (const auto& c : cases) EXPECT_EQ(loadError(c.manifest, c.world), c.error) << c.what;
  // After every broken case, the good pair still loads. This shows that the failures came from the
  // texts and not from state left by earlier loads.
  EXPECT_EQ(loadError(kGoodManifest, kGoodWorld), "(cargado)");
}

// Works directly on the saved-programs key and on the set-aside copies the keeper writes beside
// it.
class BadSavedProgramsText : public ServicesTest {
 protected:
  static constexpr const char* kGood = R"({"name": "bueno", "savedAt": "2026-01-05T10:00:00.000", "blocks": []})";
  // Keeps the names in the order the result lists them.
  Strings names(const SavedProgramsResult& r) {
    Strings out;
    for (const auto& p : r.programs) out.push_back(p.name);
    return out;
  }
  // Returns the value under the first key found with the set-aside prefix, or nullopt when there
  // is none.
  std::optional<PreferenceValue> setAsideCopy() {
    for (const auto& [key, value] : prefs->values)
      if (key.starts_with(SavedProgramKeeper::kSetAsidePrefix)) return value;
    return std::nullopt;
  }
};

// Some texts are unreadable as a whole: truncated, not a list, bad UTF-8, a number beyond a
// double, or too deep. These yield no programs. Texts whose JSON parses but holds bad records lose
// only those records, so "bueno" stays. In every case the whole original text is set aside.
TEST_F(BadSavedProgramsText, BrokenTextIsKeptAsideWholeAndTheReadableProgramsStay) {
  const std::string good = kGood;
  const struct {
    const char* what;
    std::string stored;
    Strings readable;
  } cases[] = {
      {"truncated", "[" + good + R"(, {"name": "b", "sav)", {}},
      {"not a list", "{\"name\": \"x\"}", {}},
      {"invalid UTF-8", "[" + good + ", {\"name\": \"\xff\xfe\"}]", {}},
      {"wrong types beside a good one", "[" + good + R"(, 7, {"name": 5, "savedAt": "2026-01-05"}])", {"bueno"}},
      // Found by the fuzzer: both escaped the reader (an exception, an overflowing time).
      {"a number beyond any double", "[" + good + R"(, {"name": "n", "savedAt": "2026-01-05", "x": 1e999}])", {}},
      {"a date far beyond 2262", "[" + good + R"(, {"name": "lejos", "savedAt": "8703-05-01T10:00:00.000"}])",
       {"bueno"}},
      {"a date before 1678", R"([{"name": "antes", "savedAt": "1000-01-01T00:00:00.000"}, )" + good + "]", {"bueno"}},
      {"deeper than the limit", "[" + good + ", " + nested(120) + "]", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces all preferences with the broken text plus an unrelated integer key. That key checks
    // that saving touches nothing else.
    prefs->values = {{SavedProgramKeeper::kKey, c.stored}, {"trevalin_gems", std::int64_t{12}}};
    const SavedProgramsResult listed = SavedProgramKeeper::list();
    EXPECT_TRUE(listed.ok);
    EXPECT_EQ(listed.message, kSavedProgramsSetAsideNotice);
    EXPECT_EQ(names(listed), c.readable);
    EXPECT_EQ(setAsideCopy(), PreferenceValue(c.stored));

    // Saving after a list that found broken text must still work. It keeps the readable programs
    // and leaves the set-aside copy as it was.
    const SavedProgramsResult saved = SavedProgramKeeper::save("nuevo", Json::array());
    EXPECT_TRUE(saved.ok);
    // The new save is the latest, and lists are latest first, so "nuevo" leads.
    Strings expected = {"nuevo"};
    expected.insert(expected.end(), c.readable.begin(), c.readable.end());
    EXPECT_EQ(names(saved), expected);
    EXPECT_EQ(prefs->values["trevalin_gems"], PreferenceValue(std::int64_t{12}));
    EXPECT_EQ(setAsideCopy(), PreferenceValue(c.stored));
  }
}

TEST_F(BadSavedProgramsText, AnEmptyOrAbsentTextIsAnEmptyListWithoutNotice) {
  // The first value stands for a missing key, the second for a key holding an empty string.
  for (const std::optional<PreferenceValue>& stored :
       {std::optional<PreferenceValue>(), std::optional<PreferenceValue>(std::string())}) {
    prefs->values.clear();
    if (stored) prefs->values[SavedProgramKeeper::kKey] = *stored;
    const SavedProgramsResult listed = SavedProgramKeeper::list();
    EXPECT_TRUE(listed.ok);
    EXPECT_EQ(listed.message, "");
    EXPECT_TRUE(listed.programs.empty());
    // Neither case counts as broken text, so nothing is set aside.
    EXPECT_EQ(setAsideCopy(), std::nullopt);
  }
}

class BadVersionManifest : public ServicesTest {
 protected:
  // Builds a successful 200 response around the body and hands it to the checker's answer step,
  // without any network call. `truncated` marks a body that was cut.
  std::optional<UpdateInfo> answerFor(const std::string& body, bool truncated = false) {
    platform::HttpResponse response;
    response.ok = true;
    response.status = 200;
    response.body = body;
    response.truncated = truncated;
    return UpdateChecker::_answerFor(response);
  }
};

TEST_F(BadVersionManifest, EveryBrokenBodyIsNoUpdate) {
  package->versionText = "1.0.0";
  // The only body here that yields an update. The cases below break it one way at a time.
  const std::string good = R"({"version": "2.0.0", "url": "https://trevalin.example/d"})";
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() - 3)},
      {"invalid UTF-8", R"({"version": "2.0.0", "url": "https://trevalin.example/)" "\xff" R"("})"},
      {"a number beyond any double", R"({"version": "2.0.0", "url": "https://trevalin.example/d", "n": 1e999})"},
      {"deeper than the limit", R"({"version": "2.0.0", "url": "https://trevalin.example/d", "n": )" + nested(120) + "}"},
      {"version parts beyond 64 bits", R"({"version": "99999999999999999999.0", "url": "https://trevalin.example/d"})"},
      {"version a list", R"({"version": ["2"], "url": "https://trevalin.example/d"})"},
      {"url with a blank", R"({"version": "2.0.0", "url": "https://trevalin.example/a b"})"},
      {"url without host", R"({"version": "2.0.0", "url": "https:///d"})"},
  };
  // Bad JSON, a version that is not a text or overflows 64 bits, and a URL with a space or no host
  // all give no update rather than an error.
  for (const auto& c : cases) EXPECT_EQ(answerFor(c.body), std::nullopt) << c.what;
  // Even a well-formed body is refused when the response says it was cut.
  EXPECT_EQ(answerFor(good, /*truncated=*/true), std::nullopt) << "a body cut at 64 KiB";
  // Against the installed version 1.0.0, the good body gives the version, the URL and no third
  // value.
  EXPECT_EQ(answerFor(good), (UpdateInfo{"2.0.0", "https://trevalin.example/d", std::nullopt}));
}

}  // namespace
}  // namespace trevalin::testing
