/*
 * Holds the table of every game picture with the largest logical box any screen draws it in, and
 * the lookups over that table. Each box side is a base size times the largest animated scale that
 * screen applies, so a picture that pulses, breathes or beats is sized for its peak. findImage
 * walks the table by exact path. masterChestPicture maps a variant letter to one of six chest
 * paths. imageName strips the folder and the ".png" ending from a path.
 */
#include "app/data/image_catalog.h"

#include <algorithm>

namespace trevalin::images {
namespace {

// Largest animated scales of the screens that animate a picture.
constexpr double kShopPulseMax = 1.10;    // the shop's catalogue pulse
constexpr double kSplashBreathMax = 1.08;  // the splash logo's breathing
constexpr double kHeartbeatMax = 1.22;    // the tutorial hand's heartbeat

// Base sides in logical px. A picture drawn at several sizes keeps only its largest use here; the
// smaller uses appear only in the largestUse texts.
constexpr double kCanvasIcon = 28;   // a turtle shape on the canvas
constexpr double kStamp = 14;        // a stamp on the canvas
constexpr double kTourPicture = 72;  // a page of the how-to-play tour
constexpr double kMenuIcon = 28;     // a row of the more menu (also the app bars)
constexpr double kChestNode = 82.8;  // a chest of the level path, grown to the full box
// Worked example: 64 × 1.10 = 70.4 logical px. With kDevicePixelRatio 2, the sprite tool needs at
// least 140.8 image px per side.
constexpr double kShopPicture = kShopPictureSide * kShopPulseMax;
// 520 × 1.08 = 561.6 px wide. The splash row multiplies this by kSplashAspect for its height,
// about 268.3 px.
constexpr double kSplashWidth = 520 * kSplashBreathMax;

// Every path constant of the header appears here exactly once; a path with no row gives null from
// findImage. A 0 side leaves that side free, like the pointing hand's row, which fixes only the
// width at 56 × 1.22 = 68.32 px.
constexpr ImageSpec kCatalog[] = {
    {kTortugaIcono, kCanvasIcon, kCanvasIcon, "turtle canvas (also the palette's 18 px button)"},
    {kTortugaIconoAzul, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kTortugaIconoRosa, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kTortugaIconoVerde, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kTortugaIconoNegra, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kTortugaIconoBlanca, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kLoboIcono, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kLoboIconoCafe, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kLoboIconoCeleste, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kLoboIconoGris, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kLoboIconoNegro, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kObejaIcono, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kObejaIconoBlanca, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kObejaIconoCafe, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kObejaIconoCaqui, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kObejaIconoCeleste, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kObejaIconoGris, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kObejaIconoRosa, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kAbejaIcono, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kHormigaIcono, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kAveIcono, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kArbolIconoA, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kCamionIconoA, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kVehiculoIconoA, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kHumanoIconoHombre, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kHumanoIconoMujer, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kPcComputadoraAmarilla, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kPcComputadoraAzul, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kPcComputadoraNegra, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kPcComputadoraVerde, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kServidorComputadora, kCanvasIcon, kCanvasIcon, "turtle canvas"},
    {kHuellaIconoStamp, kStamp, kStamp, "turtle canvas stamp"},

    {kAyudanteDuz01, kTourPicture, kTourPicture, "tour, last page (the guide dialogs use 32)"},
    {kManoSenalando, 56 * kHeartbeatMax, 0, "tutorial hand on the palette, 56 wide, heartbeat"},
    {kIconoModoLibre, kTourPicture, kTourPicture, "tour page 2 (menu 28, intro card 24)"},

    {kLlaveAbrirCofre, kTourPicture, kTourPicture, "tour page 5, shop key packs (result banner 56)"},
    {kLlaveMaestraAbrirCofre, 56, 56, "result dialog's master-key banner"},
    {kPuntosXp, kTourPicture, kTourPicture, "tour page 3 (counter chip 15)"},
    {kGemaBasicaA, kTourPicture, kTourPicture, "tour page 4, shop card"},
    {kGemaBasicaB, kShopPicture, kShopPicture, "shop card, pulsing"},
    {kGemaBasicaC, kShopPicture, kShopPicture, "shop card, pulsing"},
    {kGemaRaraA, kShopPicture, kShopPicture, "shop card, pulsing"},
    {kGemaRaraB, kShopPicture, kShopPicture, "shop card, pulsing"},

    {kCofreAbiertoNiveles, kChestNode, kChestNode, "level path chest node"},
    {kCofreCerradoNiveles, kChestNode, kChestNode, "level path chest node"},
    {kCofreCerradoNivelesGris, kChestNode, kChestNode, "level path chest node, locked"},
    {kCofreAbiertoMaestroA, kChestNode, kChestNode, "level path master chest"},
    {kCofreAbiertoMaestroB, kChestNode, kChestNode, "level path master chest"},
    {kCofreAbiertoMaestroC, kChestNode, kChestNode, "level path master chest"},
    {kCofreCerradoMaestroA, kChestNode, kChestNode, "level path master chest"},
    {kCofreCerradoMaestroB, kChestNode, kChestNode, "level path master chest"},
    {kCofreCerradoMaestroC, kChestNode, kChestNode, "level path master chest"},
    {kCofreAbiertoGemasGrandes, kShopPicture, kShopPicture, "shop wide card, pulsing"},
    {kCofreAbiertoNivel, kShopPicture, kShopPicture, "shop wide card, pulsing"},

    {kSplashTitulo02, kSplashWidth, kSplashWidth * kSplashAspect, "splash logo, 520 wide, breathing"},
    {kLibroInfoMundo, kTourPicture, kTourPicture, "tour page 1 (world card 38)"},
    {kLibroLoreCp1, 96, 96, "chapter intro panel"},
    {kPerfilMenu, kMenuIcon, kMenuIcon, "more menu, profile app bar"},
    {kRankingMenu, kMenuIcon, kMenuIcon, "more menu, ranking app bar"},
    {kComunidadMenu, kMenuIcon, kMenuIcon, "more menu, community app bar"},
    {kTiendaMenu, kMenuIcon, kMenuIcon, "more menu, shop app bar"},
    {kSonidoMenu, kMenuIcon, kMenuIcon, "more menu (sound panel 26)"},
    {kMusicaMenu, 26, 26, "sound settings panel"},
    {kIconoAppInfo, kMenuIcon, kMenuIcon, "more menu"},
};

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const ImageSpec> imageCatalog() { return kCatalog; }

const ImageSpec* findImage(std::string_view path) {
  // A linear scan over the 64 rows comparing the full path, so "lobo_icono.png" without its folder
  // finds nothing.
  const auto it = std::find_if(std::begin(kCatalog), std::end(kCatalog),
                               [&](const ImageSpec& spec) { return spec.path == path; });
  // The pointer goes into the static table, so callers may keep it.
  return it == std::end(kCatalog) ? nullptr : &*it;
}

// Only the exact lowercase "b" and "c" choose their sets. "B", "" or any other text falls to the
// "a" pictures, so an unknown variant still shows a chest.
std::string_view masterChestPicture(std::string_view variant, bool opened) {
  if (variant == "b") return opened ? kCofreAbiertoMaestroB : kCofreCerradoMaestroB;
  if (variant == "c") return opened ? kCofreAbiertoMaestroC : kCofreCerradoMaestroC;
  return opened ? kCofreAbiertoMaestroA : kCofreCerradoMaestroA;
}

std::string imageName(std::string_view path) {
  // Keeps what follows the last '/', or the whole text when there is none:
  // "assets/images/lobo_icono.png" becomes "lobo_icono.png".
  if (const auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  // Drops ".png" only when something comes before it. A bare ".png" (size 4) stays as it is, and
  // other endings are kept, so "x.jpg" returns "x.jpg".
  if (path.size() > 4 && path.substr(path.size() - 4) == ".png") path.remove_suffix(4);
  return std::string(path);
}

}  // namespace trevalin::images
