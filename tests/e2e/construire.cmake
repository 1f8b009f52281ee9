# Configures and builds the program for the test site's origin (cmake -P).
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCES} -B ${ARBRE} -G ${GENERATEUR} -DCMAKE_BUILD_TYPE=${TYPE}
  -DORVANE_SITE_ORIGIN=${ORIGINE} -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${ARBRE} --target orvane COMMAND_ERROR_IS_FATAL ANY)
