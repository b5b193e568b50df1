/*
 * Pins down the contents of functionReference(): usage texts and their Spanish explanations,
 * grouped into named categories. The tests check category names, their order and entry counts, and
 * some descriptions word for word. They also check that every entry has a name and an explanation
 * ending in a period, and that repeated calls return the same object.
 */
#include "app/engine/function_reference.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace trevalin {
namespace {

// The expected list fixes both the order and the size of each category. Reordering or adding
// entries breaks this test and the index-based checks further down.
TEST(FunctionReference, HasFifteenCategoriesInOrderWithTheirEntryCounts) {
  const std::pair<const char*, std::size_t> expected[] = {
      {"Texto", 10},
      {"Listas", 28},
      {"Diccionarios", 9},
      {"Números", 14},
      {"Decimales y Math", 11},
      {"Tuplas", 6},
      {"Manejo de errores", 1},
      {"Expresiones avanzadas", 7},
      {"Funciones propias", 1},
      {"Tortuga (Modo libre)", 28},
      {"Varias tortugas (Modo libre)", 6},
      {"Ambiente / Patches (Modo libre)", 20},
      {"Teclado y mouse (Modo libre)", 5},
      {"Panel de datos (Modo libre)", 9},
      {"Sonido (Modo libre)", 2},
  };
  const std::vector<FunctionRefCategory>& reference = functionReference();
  ASSERT_EQ(reference.size(), std::size(expected));
  std::size_t total = 0;
  std::size_t withoutTurtle = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    EXPECT_EQ(reference[i].name, expected[i].first);
    EXPECT_EQ(reference[i].entries.size(), expected[i].second) << expected[i].first;
    total += reference[i].entries.size();
    if (reference[i].name != kTurtleReferenceCategory) withoutTurtle += reference[i].entries.size();
  }
  // The 15 counts add up to 157. Leaving out kTurtleReferenceCategory gives 129, so that category
  // holds 28 entries.
  EXPECT_EQ(total, 157u);
  EXPECT_EQ(withoutTurtle, 129u);
  // Equal addresses show that each call returns a reference to the same vector, not a new copy.
  EXPECT_EQ(&reference, &functionReference());
}

TEST(FunctionReference, KeepsTheWrittenDescriptionsExactly) {
  // A multimap keeps usage texts that repeat across categories, such as str(numero), and count()
  // then shows whether a given name is unique.
  std::multimap<std::string, std::string> byName;
  for (const FunctionRefCategory& category : functionReference()) {
    for (const FunctionRefEntry& entry : category.entries) byName.emplace(entry.name, entry.description);
  }
  const std::pair<const char*, const char*> given[] = {
      {".upper()", "Pone el texto en MAYÚSCULAS."},
      {"stdev(lista)",
       "Qué tan dispersa está una lista de números respecto a su promedio (desviación estándar) — necesita al "
       "menos 2 valores."},
      {"int(texto)", "Convierte texto o un decimal a número entero (trunca, no redondea: int(3.9) es 3)."},
      {"round(numero)", "Redondea al entero más cercano: round(3.8) es 4."},
      {"mouse_clicked()",
       "Verdadero UNA sola vez por clic/toque (se consume al leerse), igual que key_just_pressed(...)."},
      {"t1.circle(50)",
       "Dibuja un círculo de ese radio, empezando desde donde está t1 y sin cambiar hacia dónde mira al terminar. "
       "Radio negativo lo dibuja en sentido contrario."},
      {"play_note(\"silencio\", 0.3)",
       "Una pausa: no suena nada, pero espera 0.3 segundos igual que una nota — para dejar un espacio entre dos "
       "notas dentro de una melodía."},
  };
  for (const auto& [name, description] : given) {
    // A count of exactly 1 means the name is unique, so find() returns the only matching entry.
    ASSERT_EQ(byName.count(name), 1u) << name;
    EXPECT_EQ(byName.find(name)->second, description);
  }
  // The same usage text in two categories keeps two different explanations.
  const auto [first, last] = byName.equal_range("str(numero)");
  // Equal keys stay in insertion order in a multimap, so first and its successor come from the two
  // categories in reference order.
  ASSERT_EQ(std::distance(first, last), 2);
  EXPECT_NE(first->second, std::next(first)->second);
}

TEST(FunctionReference, EveryEntryHasAnExplanationThatEndsAsASentence) {
  for (const FunctionRefCategory& category : functionReference()) {
    for (const FunctionRefEntry& entry : category.entries) {
      EXPECT_FALSE(entry.name.empty()) << category.name;
      // ASSERT stops this entry before back() is called on an empty description.
      ASSERT_FALSE(entry.description.empty()) << entry.name;
      EXPECT_EQ(entry.description.back(), '.') << entry.name;
    }
  }
  // Usage texts keep their exact spacing.
  EXPECT_EQ(functionReference()[10].entries[1].name, "t1.forward(50)  /  t2.forward(50)");
  // Category 6 is "Manejo de errores". The braces with 0 are part of the stored usage text and are
  // compared literally.
  EXPECT_EQ(functionReference()[6].entries[0].name, "try: / except {0}:");
}

}  // namespace
}  // namespace trevalin
