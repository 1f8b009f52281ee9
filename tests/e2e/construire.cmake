# Configures and builds the program for the test site's origin (cmake -P),
# trusting a key pair made here, at test time (<ARBRE>/cle/orvane.{pub,key}).
# For the self-update test the tree is built and installed twice, as NOUVELLE
# then as ANCIENNE (<ARBRE>/installe-<version>/): only the version differs, so
# the second build only recompiles what reads it, and the tree ends as the
# old version, the program the other tests run. Each version is also published
# as a release (<ARBRE>/publication-<version>/: the update archive, the
# member's archive, the Debian package and the manifest).
set(cles ${ARBRE}/cle)
if(NOT EXISTS ${cles}/orvane.key)
  file(MAKE_DIRECTORY ${cles})
  # -W: no password, the key only ever signs test archives.
  execute_process(COMMAND minisign -G -W -p ${cles}/orvane.pub -s ${cles}/orvane.key
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND base64 -w0 ${cles}/orvane.pub OUTPUT_VARIABLE cle_publique COMMAND_ERROR_IS_FATAL ANY)

foreach(version ${NOUVELLE} ${ANCIENNE})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCES} -B ${ARBRE} -G ${GENERATEUR} -DCMAKE_BUILD_TYPE=${TYPE}
    -DORVANE_SITE_ORIGIN=${ORIGINE} -DORVANE_VERSION=${version} -DORVANE_UPDATE_PUBKEY=${cle_publique}
    -DORVANE_AUTH_HOST=127.0.0.2 -DORVANE_SIGNIN_EXACT_HOSTS=127.0.0.3
    -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${ARBRE} --target orvane orvane-installer-racine
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${ARBRE}/installe-${version})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${ARBRE} --prefix ${ARBRE}/installe-${version}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${ARBRE}/publication-${version})
  execute_process(COMMAND ${SOURCES}/scripts/publier --construction ${ARBRE} --version ${version}
    --cle ${cles}/orvane.key --adresse ${ORIGINE}/telechargements --sortie ${ARBRE}/publication-${version}
    "--responsable=Orvane <publication@orvane.fr>"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
