# Third-party libraries, all from Debian's packages (scripts/packages.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Poco REQUIRED COMPONENTS Foundation)
find_package(box2d REQUIRED)
find_package(SDL2 REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)

find_path(OZ_UTF8CPP_INCLUDE utf8.h PATH_SUFFIXES utf8cpp REQUIRED)
find_path(OZ_LODEPNG_INCLUDE lodepng.h REQUIRED)
find_library(OZ_LODEPNG_LIB lodepng REQUIRED)

add_library(oz_deps INTERFACE)
target_include_directories(oz_deps SYSTEM INTERFACE ${OZ_UTF8CPP_INCLUDE} ${OZ_LODEPNG_INCLUDE})
target_link_libraries(oz_deps INTERFACE
    PkgConfig::JSONCPP Poco::Foundation box2d::box2d SDL2::SDL2 JPEG::JPEG ZLIB::ZLIB
    PkgConfig::FREETYPE PkgConfig::EGL PkgConfig::GLES PkgConfig::OPENAL PkgConfig::SNDFILE
    PkgConfig::MPG123 PkgConfig::TURBOJPEG ${OZ_LODEPNG_LIB} Threads::Threads ${CMAKE_DL_LIBS})
