# Settings that vary by build. Each one is a cache variable with a default; sources read them
# from the generated header velmora/BuildSettings.h, never from a literal of their own.

set(VELMORA_CIPHER_KEY "Vm7qL2xR9tKc4WnZ8pHs3FdJ6yBg1eUa"
    CACHE STRING "Cipher key of the preference store: exactly 32 ASCII characters, fixed for the life of an installation")
set(VELMORA_APP_STORE_ID "com.velmora.spotdiff" CACHE STRING "The app's store identifier")
set(VELMORA_PLUGIN_CLASS "com.velmora.plugin.VelmoraPlugin" CACHE STRING "Class name of the native Android plug-in")
set(VELMORA_DISPATCHER_NAME "CrossPlatform" CACHE STRING "Name of the platform dispatcher's scene object")
set(VELMORA_SCREENSHOT_PREFIX "screenshots/velmora_"
    CACHE STRING "Path prefix of developer screenshots (S in a --dev run): a relative prefix is taken under the user's data folder (--data-dir, else $XDG_DATA_HOME/velmora or ~/.local/share/velmora) at run time; an absolute one as it stands")

set(VELMORA_PLATFORM "Desktop" CACHE STRING "Platform the game is built for: Desktop, iOS or Android")
set_property(CACHE VELMORA_PLATFORM PROPERTY STRINGS Desktop iOS Android)
if(NOT VELMORA_PLATFORM MATCHES "^(Desktop|iOS|Android)$")
  message(FATAL_ERROR "VELMORA_PLATFORM must be Desktop, iOS or Android (it is ${VELMORA_PLATFORM}).")
endif()
set(VELMORA_PLATFORM_ANDROID OFF)
set(VELMORA_PLATFORM_IOS OFF)
if(VELMORA_PLATFORM STREQUAL "Android")
  set(VELMORA_PLATFORM_ANDROID ON)
elseif(VELMORA_PLATFORM STREQUAL "iOS")
  set(VELMORA_PLATFORM_IOS ON)
endif()

set(VELMORA_ASSETS_DIR "${PROJECT_SOURCE_DIR}/assets" CACHE PATH "Folder the game loads its named resources from")

set(VELMORA_GENERATED_ASSETS_DIR "${CMAKE_BINARY_DIR}/generated-assets"
    CACHE PATH "Folder of the assets made at build time (searched after VELMORA_ASSETS_DIR)")

string(LENGTH "${VELMORA_CIPHER_KEY}" _velmora_key_length)
if(NOT _velmora_key_length EQUAL 32 OR NOT VELMORA_CIPHER_KEY MATCHES "^[ -~]+$")
  message(FATAL_ERROR "VELMORA_CIPHER_KEY must be exactly 32 printable ASCII characters "
                      "(it has ${_velmora_key_length}).")
endif()
if(VELMORA_CIPHER_KEY MATCHES "[\"\\\\]")
  message(FATAL_ERROR "VELMORA_CIPHER_KEY must not contain a double quote or a backslash.")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/velmora/BuildSettings.h @ONLY)
add_library(velmora_settings INTERFACE)
target_include_directories(velmora_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
