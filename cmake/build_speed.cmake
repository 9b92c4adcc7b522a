# The build's own time: the gold linker where the toolchain has it (it links the window
# tests, each a program of its own, in about half the time of the default linker).
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=gold" FEX_HAVE_GOLD_LINKER)
if(FEX_HAVE_GOLD_LINKER)
  add_link_options(-fuse-ld=gold)
endif()
