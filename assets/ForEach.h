/*
 * Loops by rescanning: a macro cannot expand inside itself, so each step emits one item plus a
 * postponed call for the rest, which the next scan picks up.
 */
#pragma once
// ORBALO_PP_FOR_EACH(macro, context, a, b, c) expands to macro(context, a) macro(context, b)
// macro(context, c): the one preprocessor loop behind the field and member tables (up to 256
// items).

#define ORBALO_PP_PARENS ()
// Four levels of four nested calls give 4 * 4 * 4 * 4 = 256 innermost scans, hence the item limit.
#define ORBALO_PP_EXPAND(...)                                                                                \
    ORBALO_PP_EXPAND4(ORBALO_PP_EXPAND4(ORBALO_PP_EXPAND4(ORBALO_PP_EXPAND4(__VA_ARGS__))))
#define ORBALO_PP_EXPAND4(...)                                                                               \
    ORBALO_PP_EXPAND3(ORBALO_PP_EXPAND3(ORBALO_PP_EXPAND3(ORBALO_PP_EXPAND3(__VA_ARGS__))))
#define ORBALO_PP_EXPAND3(...)                                                                               \
    ORBALO_PP_EXPAND2(ORBALO_PP_EXPAND2(ORBALO_PP_EXPAND2(ORBALO_PP_EXPAND2(__VA_ARGS__))))
#define ORBALO_PP_EXPAND2(...)                                                                               \
    ORBALO_PP_EXPAND1(ORBALO_PP_EXPAND1(ORBALO_PP_EXPAND1(ORBALO_PP_EXPAND1(__VA_ARGS__))))
#define ORBALO_PP_EXPAND1(...) __VA_ARGS__

#define ORBALO_PP_FOR_EACH(macro, context, ...)                                                              \
    __VA_OPT__(ORBALO_PP_EXPAND(ORBALO_PP_FOR_EACH_HELPER(macro, context, __VA_ARGS__)))
// The part in __VA_OPT__ vanishes once no items follow, which ends the loop.
#define ORBALO_PP_FOR_EACH_HELPER(macro, context, item, ...)                                                 \
    macro(context, item) __VA_OPT__(ORBALO_PP_FOR_EACH_AGAIN ORBALO_PP_PARENS(macro, context, __VA_ARGS__))
// Called through ORBALO_PP_PARENS, so its name meets its parentheses only on a later scan, when
// the helper may expand again.
#define ORBALO_PP_FOR_EACH_AGAIN() ORBALO_PP_FOR_EACH_HELPER
