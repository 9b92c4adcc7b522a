# What the package holds besides the programs (installed by app/), and the Debian package
# made from it by `cpack -G DEB` in the build folder.
if(FEX_BUILD_UI)
  install(FILES packaging/fexmodel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/fexmodel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(FILES
    examples/README.md
    examples/make_drivers.py
    examples/make_observations.py
    examples/observed.csv
    examples/ensemble_study.toml
    examples/morris_study.toml
    examples/sobol_study.toml
    examples/calibrate_study.toml
    examples/mcmc_study.toml
    examples/temperate-deciduous-design.par
    examples/temperate-deciduous.drr
    examples/temperate-deciduous.par
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fexmodel/examples)
install(FILES
    examples/site/README.md
    examples/site/make_site_data.py
    examples/site/daymet_site.csv
    examples/site/tower_halfhourly.csv
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fexmodel/examples/site)
install(FILES examples/python/quick_run.py examples/python/walkthrough.py
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fexmodel/examples/python)

set(CPACK_PACKAGE_NAME fexmodel)
set(CPACK_PACKAGE_VENDOR "TRQ FEX developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "forest ecosystem model with its desktop simulation shell")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The forest ecosystem model and the shell that runs it: fexmodel opens the parameter, driver\n"
    "and output files, runs the model and charts its output, fexrun runs it from the command\n"
    "line, and fexexp runs studies of many runs (ensembles, sensitivity, calibration, posterior\n"
    "sampling) on all cores or across the machines of an MPI job. The -b programs are the\n"
    "second build, without the photosynthesis temperature factor. The Python module fexmodel\n"
    "runs the same model in memory from Python.\n"
    "An example forest with ten years of daily weather is in /usr/share/fexmodel/examples.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TRQ FEX developers <fexmodel@localhost>")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link come from dpkg-shlibdeps; what Qt loads at run time
# (the window system plugins) and the font the windows are laid out for are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(fex_package_depends "")
if(FEX_BUILD_UI)
  list(APPEND fex_package_depends "qt6-qpa-plugins" "fonts-liberation")
endif()
# The module is built for one minor version of Python 3 and imports numpy.
if(FEX_PYTHON_MODULE)
  math(EXPR fex_python_next "${Python3_VERSION_MINOR} + 1")
  list(APPEND fex_package_depends "python3 (>= 3.${Python3_VERSION_MINOR})" "python3 (<< 3.${fex_python_next})"
       "python3-numpy")
endif()
list(JOIN fex_package_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
