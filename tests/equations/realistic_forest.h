/*
 * Fills a model's parameters, states and drivers with one fixed data set: three tables of symbol
 * and value pairs, each run through the same helper that looks the symbol up and stores the
 * number. The model's symbols must be defined first, because the lookup works on them. Process
 * variables are not touched, so they are out of date until the equations are evaluated again.
 * Tests then alter single values and work out their expected results from the numbers here, so a
 * change to one number can break expectations elsewhere.
 */
#pragma once

// A plausible temperate broadleaf forest in midsummer: the shared starting point of the
// equation tests and the evaluation benchmark. Values are set by symbol so that a moved
// variable cannot silently shift the set-up.

#include <utility>

#include "model/calculate.h"
#include "model/stypes.h"

namespace fex::testing {

// The kind picks both the symbols searched and the array written, so a symbol must be paired with
// its own kind. The index is used as returned, with no range check here.
inline void SetBySymbol(ModelData& model, TSymbolKind kind, const char* symbol, double value) {
    const int i = FindSymbolIndex(model, kind, symbol);
    switch (kind) {
        case skState: model.StateVars[i].Value = value; break;
        case skDriver: model.DriverVars[i].Value = value; break;
        case skParam: model.ParamVars[i].Value = value; break;
        case skProcess: model.ProcessVars[i].Value = value; break;
    }
}

// Expects the model defined.
inline void LoadRealisticForest(ModelData& model) {
    // The minimum C:N ratios qFmin 20, qWmin 200 and qRmin 30 lie below those of the starting
    // pools (300 / 12 = 25, 5000 / 16.7 = 299, 600 / 15 = 40), so maintenance respiration starts
    // out set by nitrogen. Raising Nf past 15 or Nsw past 25 moves it to the other branch.
    const std::pair<const char*, double> params[] = {
        {"Deltad", 42.5},   {"Tas", 0.0},         {"bIf", 0.3},          {"bIsw", 0.0001},
        {"Womega", 100.0},  {"Wf", 300.0},        {"PsiOmega", -1.5},    {"Psif", -0.033},
        {"alphaT", 0.15},   {"gAW", 0.02},        {"rhot", 0.7},         {"alphas", 0.6},
        {"gammat", 1.5},    {"alphaD", 0.3},      {"alphaQ", 0.01},      {"rhoS", 1.2e6},
        {"z", 0.5},         {"Vsnh4max", 1e-6},   {"etaNH4", 50.0},      {"Vsno3max", 1e-7},
        {"etaNO3", 20.0},   {"bcsw1", 10.0},      {"bcsw2", 0.5},        {"omegaS", 2.0},
        {"mF", 75.0},       {"aNf", 0.5},         {"Clmid", 200.0},      {"epsilonPs", 2.5},
        {"deltaCa", -8.0},  {"aDelta", 4.4},      {"bDelta", 27.0},      {"atauD", 0.5},
        {"atau", 0.5},      {"TUmax", 45.0},      {"TUopt", 30.0},       {"gammaU", 0.1},
        {"UNH4max", 0.1},   {"kNH4", 50.0},       {"thetaU", 0.005},     {"Nlmid", 2.0},
        {"epsilonUn", 3.0}, {"UNO3max", 0.05},    {"kNO3", 50.0},        {"gUn", 0.5},
        {"qUnfix", 12.0},   {"gNfix", 0.0001},    {"kNfix", 4.0},        {"TRmax", 45.0},
        {"TRopt", 35.0},    {"gammaR", 0.08},     {"rm", 0.05},          {"qFmin", 20.0},
        {"awr", 0.1},       {"qWmin", 200.0},     {"qRmin", 30.0},       {"rg", 0.25},
        {"sL", 0.02},       {"Jddstart", 60.0},   {"DDfstart", 100.0},   {"DDfstop", 600.0},
        {"JlambdaStart", 230.0}, {"TacrF", 10.0}, {"DsensF", 30.0},      {"DDwstart", 150.0},
        {"DDwstop", 1500.0}, {"TacrW", 10.0},     {"DsensW", 30.0},      {"DDrstart", 100.0},
        {"DDrstop", 2000.0}, {"TacrR", 5.0},      {"DsensR", 30.0},      {"qLopt", 30.0},
        {"thetaG", 2.0},    {"gf", 0.05},         {"bGf", 1.0},          {"epsilonF", 0.5},
        {"gSW", 0.01},      {"bGsw", 1.0},        {"epsilonW", 0.5},     {"gHW", 0.001},
        {"gr", 0.03},       {"bGr", 1.0},         {"epsilonR", 0.5},     {"alambdaFD", 0.05},
        {"alambdaRD", 0.05}, {"Awd", 0.2},        {"alambdaF", 0.1},     {"sigmaLambdaF", 5.0},
        {"Cfo", 50.0},      {"alambdaW", 0.0001}, {"sigmaLambdaW", 5.0}, {"Cwo", 1000.0},
        {"alambdaR", 0.01}, {"sigmaLambdaR", 5.0}, {"Cro", 100.0},       {"Q10XI", 2.0},
        {"sigmaXi", 0.5},   {"Awxiopt", 0.6},     {"Jxib", 1.0},         {"aSE", 0.001},
        {"aEI", 0.0005},    {"aIE", 0.0002},      {"aIH", 0.0001},       {"beta", 0.5},
        {"aH", 0.00002},    {"aA", 0.001},        {"qShopt", 20.0},      {"VINH4max", 0.01},
        {"kINH4", 50.0},    {"VINO3max", 0.005},  {"kINO3", 50.0},       {"aNtri", 0.0001},
    };
    for (const auto& [symbol, value] : params) SetBySymbol(model, skParam, symbol, value);

    // DDa 800 is past DDfstop 600 but inside the wood window, and DDs 700 is inside the root
    // window: foliage growth is over while wood and roots still grow. qUnT 10 is below qUnfix 12,
    // so nitrogen fixation starts off. States not listed, such as PsT, keep the value they had.
    const std::pair<const char*, double> states[] = {
        {"Cf", 300.0},   {"Csw", 5000.0}, {"Chw", 8000.0}, {"Cr", 600.0},   {"Nf", 12.0},
        {"Nsw", 16.7},   {"Nhw", 26.7},   {"Nr", 15.0},    {"Cl", 100.0},   {"Nl", 4.0},
        {"Cs", 500.0},   {"Ce", 1500.0},  {"Ci", 3000.0},  {"Ch", 6000.0},  {"Na", 120.0},
        {"Nh", 300.0},   {"Nnh4", 0.5},   {"Nno3", 0.2},   {"Wr", 200.0},   {"Wg", 100.0},
        {"Ws", 0.0},     {"Laieos", 4.0}, {"Jday", 180.0}, {"DDa", 800.0},  {"DDs", 700.0},
        {"qUnT", 10.0},  {"PptT", 400.0}, {"PptIT", 40.0}, {"QwT", 300.0},  {"DnT", 0.5},
        {"Jdfs", 999.0}, {"Jdws", 999.0}, {"Jdrs", 999.0},
    };
    for (const auto& [symbol, value] : states) SetBySymbol(model, skState, symbol, value);

    // Tamax and Tamin average 18.5, the air temperature the respiration tests expect. DUnfix at -1
    // leaves fixation to the model's own rule; at 0 a prescribed series in time replaces it.
    const std::pair<const char*, double> drivers[] = {
        {"Ca", 380.0},        {"Tamax", 25.0},      {"Tamin", 12.0},      {"Ts", 15.0},
        {"Ppt", 3.0},         {"II", 20.0},         {"DNH4", 0.002},      {"DNO3", 0.001},
        {"DlambdaCF", -1.0},  {"DlambdaCSW", -1.0}, {"DlambdaCHW", -1.0}, {"DlambdaCR", -1.0},
        {"DlambdaNF", -1.0},  {"DlambdaNSW", -1.0}, {"DlambdaNHW", -1.0}, {"DlambdaNR", -1.0},
        {"DNnh4", -1.0},      {"DNno3", -1.0},      {"DDNH4", -1.0},      {"DUnfix", -1.0},
    };
    for (const auto& [symbol, value] : drivers) SetBySymbol(model, skDriver, symbol, value);
}

}  // namespace fex::testing
