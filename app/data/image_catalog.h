// Every picture the game shows, by asset path, with the largest box any screen draws it in.
//
// Screens name pictures only through the constants below, so each name is written once. The
// boxes are logical pixels and already include the largest animated scale (the shop's pulse,
// the splash's breathing, the tutorial hand's heartbeat). A picture is fitted inside its box,
// keeping its aspect ratio; a box side of 0 leaves that side free (the pointing hand is sized
// by width only). The sprite tool draws every picture at least kDevicePixelRatio times the
// size it takes in its box, so it stays crisp at two device pixels per unit.
//
// No Qt here: the sprite tool compiles this file too, to decide how far to upscale.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace trevalin::images {

struct ImageSpec {
  std::string_view path;        // "assets/images/<name>.png"
  double boxWidth;              // largest width it is fitted into, logical px (0: free)
  double boxHeight;             // largest height it is fitted into, logical px (0: free)
  std::string_view largestUse;  // the screen and element that needs that box
};

// Image pixels per logical pixel at the largest use.
inline constexpr double kDevicePixelRatio = 2.0;

// Height over width of the splash logo's box; the logo picture has the same proportions.
inline constexpr double kSplashAspect = 0.477745872218234;
// The side at which the shop draws its catalogue pictures, before the pulse.
inline constexpr double kShopPictureSide = 64.0;

// Turtle canvas (the pictures of the turtle shapes and the stamp).
inline constexpr std::string_view kTortugaIcono = "assets/images/tortuga_icono.png";
inline constexpr std::string_view kTortugaIconoAzul = "assets/images/tortuga_icono_azul.png";
inline constexpr std::string_view kTortugaIconoRosa = "assets/images/tortuga_icono_rosa.png";
inline constexpr std::string_view kTortugaIconoVerde = "assets/images/tortuga_icono_verde.png";
inline constexpr std::string_view kTortugaIconoNegra = "assets/images/tortuga_icono_negra.png";
inline constexpr std::string_view kTortugaIconoBlanca = "assets/images/tortuga_icono_blanca.png";
inline constexpr std::string_view kLoboIcono = "assets/images/lobo_icono.png";
inline constexpr std::string_view kLoboIconoCafe = "assets/images/lobo_icono_cafe.png";
inline constexpr std::string_view kLoboIconoCeleste = "assets/images/lobo_icono_celeste.png";
inline constexpr std::string_view kLoboIconoGris = "assets/images/lobo_icono_gris.png";
inline constexpr std::string_view kLoboIconoNegro = "assets/images/lobo_icono_negro.png";
inline constexpr std::string_view kObejaIcono = "assets/images/obeja_icono.png";
inline constexpr std::string_view kObejaIconoBlanca = "assets/images/obeja_icono_blanca.png";
inline constexpr std::string_view kObejaIconoCafe = "assets/images/obeja_icono_cafe.png";
inline constexpr std::string_view kObejaIconoCaqui = "assets/images/obeja_icono_caqui.png";
inline constexpr std::string_view kObejaIconoCeleste = "assets/images/obeja_icono_celeste.png";
inline constexpr std::string_view kObejaIconoGris = "assets/images/obeja_icono_gris.png";
inline constexpr std::string_view kObejaIconoRosa = "assets/images/obeja_icono_rosa.png";
inline constexpr std::string_view kAbejaIcono = "assets/images/abeja_icono.png";
inline constexpr std::string_view kHormigaIcono = "assets/images/hormiga_icono.png";
inline constexpr std::string_view kAveIcono = "assets/images/ave_icono.png";
inline constexpr std::string_view kArbolIconoA = "assets/images/arbol_icono_a.png";
inline constexpr std::string_view kCamionIconoA = "assets/images/camion_icono_a.png";
inline constexpr std::string_view kVehiculoIconoA = "assets/images/vehiculo_icono_a.png";
inline constexpr std::string_view kHumanoIconoHombre = "assets/images/humano_icono_hombre.png";
inline constexpr std::string_view kHumanoIconoMujer = "assets/images/humano_icono_mujer.png";
inline constexpr std::string_view kPcComputadoraAmarilla = "assets/images/pc_computadora_amarilla.png";
inline constexpr std::string_view kPcComputadoraAzul = "assets/images/pc_computadora_azul.png";
inline constexpr std::string_view kPcComputadoraNegra = "assets/images/pc_computadora_negra.png";
inline constexpr std::string_view kPcComputadoraVerde = "assets/images/pc_computadora_verde.png";
inline constexpr std::string_view kServidorComputadora = "assets/images/servidor_computadora.png";
inline constexpr std::string_view kHuellaIconoStamp = "assets/images/huella_icono_stamp.png";

// The canvas picks a picture from these lists by the turtle's seed; the order is part of the
// game (a turtle keeps its picture from run to run).
inline constexpr std::array<std::string_view, 6> kTurtlePictures = {
    kTortugaIcono, kTortugaIconoAzul, kTortugaIconoRosa,
    kTortugaIconoVerde, kTortugaIconoNegra, kTortugaIconoBlanca};
inline constexpr std::array<std::string_view, 5> kWolfPictures = {
    kLoboIcono, kLoboIconoCafe, kLoboIconoCeleste, kLoboIconoGris, kLoboIconoNegro};
inline constexpr std::array<std::string_view, 7> kSheepPictures = {
    kObejaIcono, kObejaIconoBlanca, kObejaIconoCafe, kObejaIconoCaqui,
    kObejaIconoCeleste, kObejaIconoGris, kObejaIconoRosa};
inline constexpr std::array<std::string_view, 2> kVehiclePictures = {kCamionIconoA, kVehiculoIconoA};
inline constexpr std::array<std::string_view, 2> kPersonPictures = {kHumanoIconoHombre, kHumanoIconoMujer};
inline constexpr std::array<std::string_view, 4> kComputerPictures = {
    kPcComputadoraAmarilla, kPcComputadoraAzul, kPcComputadoraNegra, kPcComputadoraVerde};

// Workspace: tutorial, guide, free mode.
inline constexpr std::string_view kAyudanteDuz01 = "assets/images/ayudante_duz_01.png";
inline constexpr std::string_view kManoSenalando = "assets/images/mano_senalando.png";
inline constexpr std::string_view kIconoModoLibre = "assets/images/icono_modo_libre.png";

// Economy: keys, gems, XP.
inline constexpr std::string_view kLlaveAbrirCofre = "assets/images/llave_abrir_cofre.png";
inline constexpr std::string_view kLlaveMaestraAbrirCofre = "assets/images/llave_maestra_abrir_cofre.png";
inline constexpr std::string_view kPuntosXp = "assets/images/puntos_xp.png";
inline constexpr std::string_view kGemaBasicaA = "assets/images/gema_basica_a.png";
inline constexpr std::string_view kGemaBasicaB = "assets/images/gema_basica_b.png";
inline constexpr std::string_view kGemaBasicaC = "assets/images/gema_basica_c.png";
inline constexpr std::string_view kGemaRaraA = "assets/images/gema_rara_a.png";
inline constexpr std::string_view kGemaRaraB = "assets/images/gema_rara_b.png";

// Chests of the level path and the shop.
inline constexpr std::string_view kCofreAbiertoNiveles = "assets/images/cofre_abierto_niveles.png";
inline constexpr std::string_view kCofreCerradoNiveles = "assets/images/cofre_cerrado_niveles.png";
inline constexpr std::string_view kCofreCerradoNivelesGris = "assets/images/cofre_cerrado_niveles_gris.png";
inline constexpr std::string_view kCofreAbiertoMaestroA = "assets/images/cofre_abierto_maestro_a.png";
inline constexpr std::string_view kCofreAbiertoMaestroB = "assets/images/cofre_abierto_maestro_b.png";
inline constexpr std::string_view kCofreAbiertoMaestroC = "assets/images/cofre_abierto_maestro_c.png";
inline constexpr std::string_view kCofreCerradoMaestroA = "assets/images/cofre_cerrado_maestro_a.png";
inline constexpr std::string_view kCofreCerradoMaestroB = "assets/images/cofre_cerrado_maestro_b.png";
inline constexpr std::string_view kCofreCerradoMaestroC = "assets/images/cofre_cerrado_maestro_c.png";
inline constexpr std::string_view kCofreAbiertoGemasGrandes = "assets/images/cofre_abierto_gemas_grandes.png";
inline constexpr std::string_view kCofreAbiertoNivel = "assets/images/cofre_abierto_nivel.png";

// Splash, books, menu and app-bar pictures.
inline constexpr std::string_view kSplashTitulo02 = "assets/images/splash_titulo_02.png";
inline constexpr std::string_view kLibroInfoMundo = "assets/images/libro_info_mundo.png";
inline constexpr std::string_view kLibroLoreCp1 = "assets/images/libro_lore_cp1.png";
inline constexpr std::string_view kPerfilMenu = "assets/images/perfil_menu.png";
inline constexpr std::string_view kRankingMenu = "assets/images/ranking_menu.png";
inline constexpr std::string_view kComunidadMenu = "assets/images/comunidad_menu.png";
inline constexpr std::string_view kTiendaMenu = "assets/images/tienda_menu.png";
inline constexpr std::string_view kSonidoMenu = "assets/images/sonido_menu.png";
inline constexpr std::string_view kMusicaMenu = "assets/images/musica_menu.png";
inline constexpr std::string_view kIconoAppInfo = "assets/images/icono_app_info.png";

// Every picture, once, with its largest box.
std::span<const ImageSpec> imageCatalog();

// The catalogue row of a path, or null when the game has no such picture.
const ImageSpec* findImage(std::string_view path);

// The master chest's picture for its variant ("a", "b" or "c"); any other variant gives "a".
std::string_view masterChestPicture(std::string_view variant, bool opened);

// "assets/images/lobo_icono.png" -> "lobo_icono".
std::string imageName(std::string_view path);

}  // namespace trevalin::images
