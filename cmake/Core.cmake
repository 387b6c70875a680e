# Receipt names keep the letters and digits of every script, which ICU's character
# properties decide.
pkg_check_modules(ICU_UC REQUIRED IMPORTED_TARGET icu-uc)
target_link_libraries(brevlin_core PUBLIC PkgConfig::ICU_UC)
