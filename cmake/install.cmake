# What the installation adds beyond each folder's own rules: the command on
# PATH, a relative link to the program, and the Debian package built by CPack.

set(corvane_program /${CORVANE_INSTALL_PKGLIBDIR}/corvane)
cmake_path(RELATIVE_PATH corvane_program BASE_DIRECTORY /${CMAKE_INSTALL_BINDIR}
           OUTPUT_VARIABLE corvane_link_target)
if(NOT corvane_link_target STREQUAL "corvane")
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/link)
    file(CREATE_LINK ${corvane_link_target} ${CMAKE_BINARY_DIR}/link/corvane SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/link/corvane DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Corvane developers")
set(CPACK_PACKAGE_CONTACT
    "Corvane maintainers <maintainers@users.noreply.c-seed-d69b3fc0.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front-end that turns folders of WAV files into AAC files")
# Lines as they appear in the package's description, which CPack does not wrap.
set(CPACK_PACKAGE_DESCRIPTION
    "Corvane is a small desktop program for command-line AAC encoders. You
browse volumes and folders, build a sorted encode list from a folder's WAV
files, choose an encoder, a bitrate, the encoders' process priority and a few
options, and press Encode: Corvane runs the encoder once per file, with its
progress in the status bar and the window title and a Stop button that ends
the encoder at once.

It comes with its own encoder, aacenc.exe, which uses FFmpeg's native AAC
encoder, so it encodes out of the box. Files that fail are listed at the end
of a run while the others are encoded, and the settings are kept per user.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://corvane.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The bundled encoder runs the ffmpeg program, which no library link reveals.
set(CPACK_DEBIAN_PACKAGE_DEPENDS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
