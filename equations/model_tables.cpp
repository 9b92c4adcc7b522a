// The model's vocabulary: every text is exact, trailing blanks and names cut mid-word included.
#include "equations/model_tables.h"

namespace fex::tables {

// Four read-only arrays describe a carbon, nitrogen and water balance model of plants and soil:
// what it stores, what drives it, what it computes and what can be tuned. Rows carry a label, a
// unit and a short symbol, and hold no model values. State and process rows share one running
// number, 1 to 61 and then 62 to 208, while drivers and parameters each start again at 1.
// Processes and parameters are also tied together: a parameter row names a process by symbol, and
// the process row holds the count of such parameters, so the two tables must be edited together
// and kept in the same order.
const VariableText kStates[61] = {
    {"C: foliar", "g C m-2 ground", "Cf"},  // 1
    {"C: sapwood", "g C m-2 ground", "Csw"},  // 2
    {"C: heartwood", "g C m-2 ground", "Chw"},  // 3
    {"C: root", "g C m-2 ground", "Cr"},  // 4
    {"N: foliar", "g N m-2 ground", "Nf"},  // 5
    {"N: sapwood", "g N m-2 ground", "Nsw"},  // 6
    {"N: heartwood", "g N m-2 ground", "Nhw"},  // 7
    {"N: root", "g N m-2 ground", "Nr"},  // 8
    {"C: labile", "g C m-2 ground", "Cl"},  // 9
    {"N: labile", "g N m-2 ground", "Nl"},  // 10
    {"C: acid soluble soil", "g C m-2 ground", "Cs"},  // 11
    {"C: extractive soil", "g C m-2 ground", "Ce"},  // 12
    {"C: acid insoluble soil", "g C m-2 ground", "Ci"},  // 13
    {"C: humus soil", "g C m-2 ground", "Ch"},  // 14
    {"N: active soil", "g N m-2 ground", "Na"},  // 15
    {"N: humus soil", "g N m-2 ground", "Nh"},  // 16
    {"NH4: total soil", "g N m-2 ground", "Nnh4"},  // 17
    {"NO3: total soil", "g N m-2 ground", "Nno3"},  // 18
    {"H2O: Root-zone", "mm H2O", "Wr"},  // 19
    {"H2O: Groundwater", "mm H2O", "Wg"},  // 20
    {"H2O: Snowpack", "mm H2O", "Ws"},  // 21
    {"LAI: End of Grow season", "m2 leaf m-2 grd", "Laieos"},  // 22
    {"Julian day", "day number", "Jday"},  // 23
    {"Cum. degree days; air", "degree C day", "DDa"},  // 24
    {"Cum. degree days; soil", "degree C day", "DDs"},  // 25
    {"N Uptake mean cost", "g C g-1 N", "qUnT"},  // 26
    {"Cum. Precipitation", "mm H2O yr-1", "PptT"},  // 27
    {"Cum. Interception", "mm H2O yr-1", "PptIT"},  // 28
    {"Cum. Evapotranspiration", "mm H2O yr-1", "EtT"},  // 29
    {"Cum. Discharge", "mm H2O yr-1", "QgT"},  // 30
    {"Cum. Water Losses", "mm H2O yr-1", "QwT"},  // 31
    {"Cum. N Deposition", "g N m-2 yr-1", "DnT"},  // 32
    {"Cum. Photosynthesis", "g C m-2 yr-1", "PsT"},  // 33
    {"Cum. Net Primary Prod.", "g C m-2 yr-1", "NPPT"},  // 34
    {"Cum. NPP Foliage", "g C m-2 yr-1", "NPPFT"},  // 35
    {"Cum. NPP Wood", "g C m-2 yr-1", "NPPWT"},  // 36
    {"Cum. NPP Root", "g C m-2 yr-1", "NPPRT"},  // 37
    {"Cum. translocation", "g N m-2 yr-1", "tauNT"},  // 38
    {"Cum. resp. plant", "g C m-2 yr-1", "RPT"},  // 39
    {"Cum. resp. Foliage", "g C m-2 yr-1", "RfT"},  // 40
    {"Cum. resp. Wood", "g C m-2 yr-1", "RwT"},  // 41
    {"Cum. resp. Root", "g C m-2 yr-1", "RrT"},  // 42
    {"Cum. litter foliar C", "g C m-2 yr-1", "lambdaCfT"},  // 43
    {"Cum. litter wood C", "g C m-2 yr-1", "lambdaCwT"},  // 44
    {"Cum. litter root C", "g C m-2 yr-1", "lambdaCrT"},  // 45
    {"Cum. litter foliar N", "g N m-2 yr-1", "lambdaNfT"},  // 46
    {"Cum. litter wood N", "g N m-2 yr-1", "lambdaNwT"},  // 47
    {"Cum. litter root N", "g N m-2 yr-1", "lambdaNrT"},  // 48
    {"Cum. litter C", "g C m-2 yr-1", "lambdaCT"},  // 49
    {"Cum. litter N", "g N m-2 yr-1", "lambdaNT"},  // 50
    {"Cum. resp. soil", "g C m-2 yr-1", "RST"},  // 51
    {"Cum. NEP", "g C m-2 yr-1", "NepT"},  // 52
    {"Cum. N uptake", "g N m-2 yr-1", "UNT"},  // 53
    {"Cum. N fixation", "g N m-2 yr-1", "UnfixT"},  // 54
    {"Cum. gross mineralizati", "g N m-2 yr-1", "MnT"},  // 55
    {"Cum. Immobilization", "g N m-2 yr-1", "InnT"},  // 56
    {"Cum. Net N min", "g N m-2 yr-1", "NminT"},  // 57
    {"Cum. N leaching", "g N m-2 yr-1", "QnT"},  // 58
    {"Jday Fol Sens = 999", "Julian Day", "Jdfs"},  // 59
    {"Jday Wood Sens = 999", "Julian Day", "Jdws"},  // 60
    {"Jday Root Sens = 999", "Julian Day", "Jdrs"},  // 61
};

// Drivers have their own numbering, so number 1 here is "Ca" at kDrivers[0], not the state
// numbered 1; a bare number is ambiguous unless the table is known. Labels are not unique: rows 10
// and 14 have the same text, as do rows 11 and 15, because the cut falls before the letter that
// would separate carbon from nitrogen. Only the unit and symbol tell them apart, as with
// "DlambdaCSW" and "DlambdaNSW", so a lookup should use the symbol. Rows 17 and 18 are amounts per
// area, without the per-day part that the deposition and litter rows have.
const VariableText kDrivers[20] = {
    {"CO2 Atm", "ml m-3", "Ca"},  // 1
    {"Temp. Air Max daily", "oC", "Tamax"},  // 2
    {"Temp. Air Min daily", "oC", "Tamin"},  // 3
    {"Temp. Soil mean daily", "oC", "Ts"},  // 4
    {"H2O: precip", "mm H2O day-1", "Ppt"},  // 5
    {"Incid Shortwave", "MJ m-2 day-1", "II"},  // 6
    {"NH4: deposition", "g N m-2 day-1", "DNH4"},  // 7
    {"NO3: deposition", "g N m-2 day-1", "DNO3"},  // 8
    {"Driver: Fol Litter C", "g C m-2 day-1", "DlambdaCF"},  // 9
    {"Driver: Sapwood Litter ", "g C m-2 day-1", "DlambdaCSW"},  // 10
    {"Driver: Heartwood Litte", "g C m-2 day-1", "DlambdaCHW"},  // 11
    {"Driver: Root Litter C", "g C m-2 day-1", "DlambdaCR"},  // 12
    {"Driver: Fol Litter N", "g N m-2 day-1", "DlambdaNF"},  // 13
    {"Driver: Sapwood Litter ", "g N m-2 day-1", "DlambdaNSW"},  // 14
    {"Driver: Heartwood Litte", "g N m-2 day-1", "DlambdaNHW"},  // 15
    {"Driver: Root Litter N", "g N m-2 day-1", "DlambdaNR"},  // 16
    {"Driver: Soil NH4", "g N m-2", "DNnh4"},  // 17
    {"Driver: Soil NO3", "g N m-2", "DNno3"},  // 18
    {"Driver: N Dep Function", "g N m-2 day-1", "DDNH4"},  // 19
    {"Driver: N Fixation", "g N m-2 day-1", "DUnfix"},  // 20
};

// Numbering continues from the states, so the index is the number minus 62: "Pf", number 110, is
// kProcesses[48]. The first integer is how many kParams rows name this symbol, and all the counts
// add up to 112. Since both tables keep the same process order, summing the counts of earlier rows
// gives where a process's parameters begin: 57 come before "Pf", whose count is 6, so it owns
// kParams[57] to kParams[62]. The last integer is a group code from 0 to 4. Equal codes are not
// contiguous; 0, for instance, stops at "RGrow" and returns at "lambdaCFD", so a group cannot be
// taken as one row range.
const ProcessText kProcesses[147] = {
    {"Temp: Air mean daily", "oC", "Ta", 0, 4},  // 62
    {"Day length", "hours", "Hd", 1, 4},  // 63
    {"H2O: Rainfall", "mm H2O day-1", "Pptr", 1, 3},  // 64
    {"H2O: Snowfall", "mm H2O day-1", "Ppts", 0, 3},  // 65
    {"H2O: Interception", "mm H2O day-1", "PptI", 2, 3},  // 66
    {"H2O: Available", "fraction", "Aw", 2, 3},  // 67
    {"H2O: tension deficit", "MPa", "PsiD", 2, 3},  // 68
    {"H2O: Canopy conductance", "m H2O sec-1", "gcW", 0, 3},  // 69
    {"H2O: Evapotranspiration", "mm H2O day-1", "ET", 2, 3},  // 70
    {"H2O: Snowmelt", "mm H2O day-1", "Ms", 3, 3},  // 71
    {"H2O: soil drainage", "mm H2O day-1", "DR", 1, 3},  // 72
    {"H2O: grnd discharge", "mm H2O day-1", "Qg", 1, 3},  // 73
    {"NH4: Aqueous", "umol N L-1 H2O", "Nnh4aq", 4, 3},  // 74
    {"NO3: Aqueous", "umol N L-1 H2O", "Nno3aq", 2, 3},  // 75
    {"NH4: sorbed", "g N m-2 ground", "Nnh4s", 0, 3},  // 76
    {"NO3: sorbed", "g N m-2 ground", "Nno3s", 0, 3},  // 77
    {"NH4: leaching", "g N m-2 day-1", "QNH4", 0, 3},  // 78
    {"NO3: leaching", "g N m-2 day-1", "QNO3", 0, 3},  // 79
    {"C: SW Foliage Req.", "g C m-2", "Cswreq", 2, 0},  // 80
    {"Canopy C conductance", "gC m3air ml-1 m-2 day-1", "gcC", 1, 0},  // 81
    {"Leaf Area Index", "m2 leaf m-2 ground", "LAI", 1, 0},  // 82
    {"Photosynthesis: daily", "g C m-2 day-1", "Ps", 3, 0},  // 83
    {"Photosyn: isotopic sig", "o/oo", "deltaPs", 3, 0},  // 84
    {"N: Transloc. Drought", "g N m-2 day-1", "tauND", 1, 0},  // 85
    {"N: Translocation", "g N m-2 day-1", "tauNlambda", 1, 0},  // 86
    {"Uptake: temp response", "unitless", "HU", 3, 0},  // 87
    {"NH4: uptake", "g N m-2 day-1", "UNH4", 5, 0},  // 88
    {"NO3: uptake", "g N m-2 day-1", "UNO3", 2, 0},  // 89
    {"N Uptake cost - daily", "g C g-1 N", "qUn", 1, 0},  // 90
    {"N: Fixation daily", "g N m-2 day-1", "Unfix", 3, 0},  // 91
    {"Resp: N Fixation", "g C m-2 day-1", "RUnfix", 0, 0},  // 92
    {"Resp: temp response", "unitless", "HR", 3, 0},  // 93
    {"Resp: tot metabolic fol", "g C m-2 day-1", "RFmet", 2, 0},  // 94
    {"Resp: tot metabolic woo", "g C m-2 day-1", "RWmet", 2, 0},  // 95
    {"Resp: tot metabolic roo", "g C m-2 day-1", "RRmet", 1, 0},  // 96
    {"Resp: Growth foliage", "g C m-2 day-1", "RFgr", 1, 0},  // 97
    {"Resp: Growth wood", "g C m-2 day-1", "RWgr", 0, 0},  // 98
    {"Resp: Growth root", "g C m-2 day-1", "RRgr", 0, 0},  // 99
    {"Labile Contributing Fra", "unitless", "fL", 1, 0},  // 100
    {"Resp: Labile Foliage", "g C m-2 day-1", "RfmetL", 0, 0},  // 101
    {"Resp: Labile Wood", "g C m-2 day-1", "RwmetL", 0, 0},  // 102
    {"Resp: Labile Root", "g C m-2 day-1", "RrmetL", 0, 0},  // 103
    {"Resp: Struct. Foliage", "g C m-2 day-1", "RfmetS", 0, 0},  // 104
    {"Resp: Struct. Wood", "g C m-2 day-1", "RwmetS", 0, 0},  // 105
    {"Resp: Struct. Root", "g C m-2 day-1", "RrmetS", 0, 0},  // 106
    {"Translocation: Resp Fol", "g N m-2 day-1", "tauNRf", 0, 0},  // 107
    {"Translocation: Resp woo", "g N m-2 day-1", "tauNRsw", 0, 0},  // 108
    {"Translocation: Resp roo", "g N m-2 day-1", "tauNRr", 0, 0},  // 109
    {"Foliage Phenology", "unitless", "Pf", 6, 4},  // 110
    {"Wood Phenology", "unitless", "Pw", 4, 4},  // 111
    {"Root Phenology", "unitless", "Pr", 4, 4},  // 112
    {"Foliage Growing Season", "unitless", "FGrow", 0, 4},  // 113
    {"Wood Growing Season", "unitless", "WGrow", 0, 4},  // 114
    {"Root Growing Season", "unitless", "RGrow", 0, 4},  // 115
    {"Allocation: Foliage Fra", "unitless", "Af", 2, 1},  // 116
    {"Allocation: Root Frac", "unitless", "Ar", 0, 1},  // 117
    {"Growth: Foliage C", "g C m-2 day-1", "Gcf", 3, 1},  // 118
    {"Growth: Sapwood C", "g C m-2 day-1", "Gcsw", 3, 1},  // 119
    {"Growth: Heartwood C", "g C m-2 day-1", "Gchw", 1, 1},  // 120
    {"Growth: Root C", "g C m-2 day-1", "Gcr", 3, 1},  // 121
    {"Growth: Foliage N", "g N m-2 day-1", "Gnf", 0, 1},  // 122
    {"Growth: Sapwood N", "g N m-2 day-1", "Gnsw", 0, 1},  // 123
    {"Growth: Heartwood N", "g N m-2 day-1", "Gnhw", 0, 1},  // 124
    {"Growth: Root N", "g N m-2 day-1", "Gnr", 0, 1},  // 125
    {"Litter: drought Fol C", "g C m-2 day-1", "lambdaCFD", 3, 0},  // 126
    {"Litter: drought Root C", "g C m-2 day-1", "lambdaCRD", 0, 0},  // 127
    {"Litter: drought Fol N", "g N m-2 day-1", "lambdaNFD", 0, 0},  // 128
    {"Litter: drought Root N", "g N m-2 day-1", "lambdaNRD", 0, 0},  // 129
    {"Foliage Litter Season", "unitless", "FFall", 0, 0},  // 130
    {"Wood Litter Season", "unitless", "WFall", 0, 0},  // 131
    {"Root Litter Season", "unitless", "RFall", 0, 0},  // 132
    {"Litter: Sens Foliage C", "g C m-2 day-1", "lambdaCFs", 3, 0},  // 133
    {"Litter: Sens Sapwood C", "g C m-2 day-1", "lambdaCSWs", 3, 0},  // 134
    {"Litter: Sens Heartwood ", "g C m-2 day-1", "lambdaCHWs", 0, 0},  // 135
    {"Litter: Sens Root C", "g C m-2 day-1", "lambdaCRs", 3, 0},  // 136
    {"Litter: Sens Foliage N", "g N m-2 day-1", "lambdaNFs", 0, 0},  // 137
    {"Litter: Sens Sapwood N", "g N m-2 day-1", "lambdaNSWs", 0, 0},  // 138
    {"Litter: Sens Heartwood ", "g N m-2 day-1", "lambdaNHWs", 0, 0},  // 139
    {"Litter: Sens Root N", "g N m-2 day-1", "lambdaNRs", 0, 0},  // 140
    {"Litter: Total fol C dly", "g C m-2 day-1", "lambdaCF", 0, 0},  // 141
    {"Litter: Total SW C dly", "g C m-2 day-1", "lambdaCSW", 0, 0},  // 142
    {"Litter: Total HW C dly", "g C m-2 day-1", "lambdaCHW", 0, 0},  // 143
    {"Litter: Total root C dl", "g C m-2 day-1", "lambdaCR", 0, 0},  // 144
    {"Litter: Total fol N dly", "g N m-2 day-1", "lambdaNF", 0, 0},  // 145
    {"Litter: Total SW N dly", "g N m-2 day-1", "lambdaNSW", 0, 0},  // 146
    {"Litter: Total HW N dly", "g N m-2 day-1", "lambdaNHW", 0, 0},  // 147
    {"Litter: Total root N dl", "g N m-2 day-1", "lambdaNR", 0, 0},  // 148
    {"Litter: Total wood C dl", "g C m-2 day-1", "lambdaCW", 0, 0},  // 149
    {"Litter: Total wood N dl", "g N m-2 day-1", "lambdaNW", 0, 0},  // 150
    {"C input to extractives", "g C m-2 day-1", "FClambdaE", 0, 2},  // 151
    {"C input to acid soluble", "g C m-2 day-1", "FClambdaS", 0, 2},  // 152
    {"C input to acid insolub", "g C m-2 day-1", "FClambdaI", 0, 2},  // 153
    {"N input to active N", "g N m-2 day-1", "FNlambdaA", 0, 2},  // 154
    {"Soil metabolic rate", "unitless", "rSm", 4, 2},  // 155
    {"Soil C Sol-Extr flux", "g C m-2 day-1", "FCSE", 1, 2},  // 156
    {"Soil C Extr-Insol flux", "g C m-2 day-1", "FCEI", 1, 2},  // 157
    {"Soil C Insol-Extr flux", "g C m-2 day-1", "FCIE", 1, 2},  // 158
    {"Soil C Insol-Humus flux", "g C m-2 day-1", "FCIH", 1, 2},  // 159
    {"Soil resp active", "g C m-2 day-1", "RE", 1, 2},  // 160
    {"Soil resp humus", "g C m-2 day-1", "RH", 1, 2},  // 161
    {"N: gross active min dai", "g N m-2 day-1", "MNA", 1, 2},  // 162
    {"N: gross humus min dail", "g N m-2 day-1", "MNH", 0, 2},  // 163
    {"Soil N act-humus flux", "g N m-2 day-1", "FNAH", 1, 2},  // 164
    {"NH4: immobilization", "g N m-2 day-1", "INH4", 2, 2},  // 165
    {"NO3: immobilization", "g N m-2 day-1", "INO3", 2, 2},  // 166
    {"Nitrification", "g N m-2 day-1", "Fntri", 1, 2},  // 167
    {"C: Total Wood", "g C m-2 ground", "Cw", 0, 0},  // 168
    {"N: Total Wood", "g N m-2 ground", "Nw", 0, 0},  // 169
    {"C:N Foliage", "g C g-1 N", "qF", 0, 0},  // 170
    {"C:N Sapwood", "g C g-1 N", "qSW", 0, 0},  // 171
    {"C:N Heartwood", "g C g-1 N", "qHW", 0, 0},  // 172
    {"C:N Total wood", "g C g-1 N", "qW", 0, 0},  // 173
    {"C:N Root", "g C g-1 N", "qR", 0, 0},  // 174
    {"C:N Labile", "g C g-1 N", "qL", 0, 0},  // 175
    {"C:N Soil Ci/Na", "g C g-1 N", "qSia", 0, 0},  // 176
    {"C:N Soil Humus", "g C g-1 N", "qSh", 0, 0},  // 177
    {"Root:Shoot ratio", "unitless", "qrs", 0, 2},  // 178
    {"C: total plant", "g C m-2 ground", "CTP", 0, 0},  // 179
    {"C: total active soil", "g C m-2 ground", "CTSa", 0, 2},  // 180
    {"C: total organic soil", "g C m-2 ground", "CTS", 0, 2},  // 181
    {"N: total plant", "g N m-2 ground", "NTP", 0, 0},  // 182
    {"N: total organic soil", "g N m-2 ground", "NTS", 0, 2},  // 183
    {"C:N total plant", "g C g-1 N", "qTP", 0, 0},  // 184
    {"C:N total soil", "g C g-1 N", "qTS", 0, 2},  // 185
    {"N: total inorganic soil", "g N m-2 ground", "NTI", 0, 2},  // 186
    {"C: total ecosystem", "g C m-2 ground", "CTE", 0, 4},  // 187
    {"N: total ecosystem", "g N m-2 ground", "NTE", 0, 4},  // 188
    {"Resp: Total foliage dai", "g C m-2 day-1", "RF", 0, 0},  // 189
    {"Resp: Total wood daily", "g C m-2 day-1", "RW", 0, 0},  // 190
    {"Resp: Total root daily", "g C m-2 day-1", "RR", 0, 0},  // 191
    {"Resp: Total plant daily", "g C m-2 day-1", "Rp", 0, 0},  // 192
    {"Resp: Total soil daily", "g C m-2 day-1", "Rs", 0, 0},  // 193
    {"NPP: foliar daily", "g C m-2 day-1", "NPPf", 0, 0},  // 194
    {"NPP: wood daily", "g C m-2 day-1", "NPPw", 0, 0},  // 195
    {"NPP: root daily", "g C m-2 day-1", "NPPr", 0, 0},  // 196
    {"NPP: daily", "g C m-2 day-1", "NPP", 0, 0},  // 197
    {"NEP: daily", "g C m-2 day-1", "NEP", 0, 0},  // 198
    {"Litter: daily total C", "g C m-2 day-1", "lambdaC", 0, 0},  // 199
    {"Litter: daily total N", "g N m-2 day-1", "lambdaN", 0, 0},  // 200
    {"N: Total daily depos.", "g N m-2 day-1", "Dn", 0, 0},  // 201
    {"N: Total translocation ", "g N m-2 day-1", "tauN", 0, 0},  // 202
    {"N: Inorganic uptake dly", "g N m-2 day-1", "Uni", 0, 0},  // 203
    {"N: Uptake daily", "g N m-2 day-1", "Un", 0, 0},  // 204
    {"N: Gross min total dail", "g N m-2 day-1", "Mn", 0, 2},  // 205
    {"N: Immob total daily", "g N m-2 day-1", "Inn", 0, 2},  // 206
    {"N: Total net min daily", "g N m-2 day-1", "Nmin", 0, 2},  // 207
    {"N: Leaching total dly", "g N m-2 day-1", "Qn", 0, 2},  // 208
};

// The fourth text must match a kProcesses symbol exactly, including case. Rows for one process
// stay together and follow process order; adding one means raising that process's count, enlarging
// this array and renumbering the later rows. For example, "UNH4" has count 5 and owns numbers 37
// to 41, and "UNO3" follows with 42 and 43. Each parameter appears once, under a single process,
// even when its label points elsewhere: "alambdaRD", the root drought rate, is listed under
// "lambdaCFD", while "lambdaCRD" has count 0. A declared size larger than the list would compile
// and leave empty rows at the end, whereas extra rows are a compile error.
const ParamText kParams[112] = {
    {"latitude", "degrees", "Deltad", "Hd"},  // 1
    {"critical Ta for snowfall", "oC", "Tas", "Pptr"},  // 2
    {"intercept/LAI", "mmH2O m2 gnd m-2 leaf day-1", "bIf", "PptI"},  // 3
    {"intercept/sapwood", "mm H2O m2 g-1 C day-1", "bIsw", "PptI"},  // 4
    {"soil H2O @ wilting", "mm H2O", "Womega", "Aw"},  // 5
    {"soil H2O @ field cap", "mm H2O", "Wf", "Aw"},  // 6
    {"tension @ wilting", "MPa", "PsiOmega", "PsiD"},  // 7
    {"tension @ field cap", "MPa", "Psif", "PsiD"},  // 8
    {"canopy albedo", "unitless", "alphaT", "ET"},  // 9
    {"boundary H2O cond", "m H2O sec-1", "gAW", "ET"},  // 10
    {"forest canopy denst", "fraction", "rhot", "Ms"},  // 11
    {"snow albedo", "fraction", "alphas", "Ms"},  // 12
    {"cover corr. factor", "unitless", "gammat", "Ms"},  // 13
    {"drainage rate", "day-1", "alphaD", "DR"},  // 14
    {"discharge rate", "day-1", "alphaQ", "Qg"},  // 15
    {"soil bulk density", "g m-3", "rhoS", "Nnh4aq"},  // 16
    {"soil depth", "m", "z", "Nnh4aq"},  // 17
    {"max NH4 sorbed", "g N g-1 dry soil", "Vsnh4max", "Nnh4aq"},  // 18
    {"sorbed NH4 half sat.", "umol N L-1 H2O", "etaNH4", "Nnh4aq"},  // 19
    {"max NO3 sorbed", "g N g-1 dry soil", "Vsno3max", "Nno3aq"},  // 20
    {"sorbed NO3 half sat.", "umol N L-1 H2O", "etaNO3", "Nno3aq"},  // 21
    {"sap wood coefficient", "empirical relationship", "bcsw1", "Cswreq"},  // 22
    {"sap wood exponent", "empirical relationship", "bcsw2", "Cswreq"},  // 23
    {"soil hydraulic res", "sec m2 MPa mmol-1", "omegaS", "gcC"},  // 24
    {"Foliage C Density", "g C m-2 leaf", "mF", "LAI"},  // 25
    {"Ps leaf N conversion", "unitless", "aNf", "Ps"},  // 26
    {"Cl at half Ps", "g C m-2", "Clmid", "Ps"},  // 27
    {"Ps rate of carbo inhibit", "unitless", "epsilonPs", "Ps"},  // 28
    {"isotopic signature of atm", "o/oo", "deltaCa", "deltaPs"},  // 29
    {"diffusion fractionation", "o/oo", "aDelta", "deltaPs"},  // 30
    {"net carboxylation fract", "o/oo", "bDelta", "deltaPs"},  // 31
    {"Drought N trans rate", "unitless", "atauD", "tauND"},  // 32
    {"translocation fraction", "fraction", "atau", "tauNlambda"},  // 33
    {"Uptake max temp", "oC", "TUmax", "HU"},  // 34
    {"Uptake opt temp", "oC", "TUopt", "HU"},  // 35
    {"Uptake T curvature", "oC-1", "gammaU", "HU"},  // 36
    {"max NH4 uptake", "g N m-2 day-1", "UNH4max", "UNH4"},  // 37
    {"NH4 1/2 saturat", "umol N L-1 H2O", "kNH4", "UNH4"},  // 38
    {"Un Sens. to Nr", "m2 gnd g-1 C", "thetaU", "UNH4"},  // 39
    {"Nl at half Un", "g N m-2", "Nlmid", "UNH4"},  // 40
    {"Un rate of N inhibit", "unitless", "epsilonUn", "UNH4"},  // 41
    {"max NO3 uptake", "g N m-2 day-1", "UNO3max", "UNO3"},  // 42
    {"NO3 1/2 saturat", "umol N L-1 H2O", "kNO3", "UNO3"},  // 43
    {"N uptake cost coeff", "gC g-1 N MJ-1", "gUn", "qUn"},  // 44
    {"Cost of N Fixation", "g C g-1 N", "qUnfix", "Unfix"},  // 45
    {"N fixation rate", "g N g-1 Cr day-1", "gNfix", "Unfix"},  // 46
    {"Nfix cost half sat.", "g C g-1 N", "kNfix", "Unfix"},  // 47
    {"Resp max temp", "oC", "TRmax", "HR"},  // 48
    {"Resp opt temp", "oC", "TRopt", "HR"},  // 49
    {"Resp T curvature", "oC-1", "gammaR", "HR"},  // 50
    {"Met resp coefficient", "g C g-1 N day-1", "rm", "RFmet"},  // 51
    {"Min. active Fol. C/N", "g C g-1 N", "qFmin", "RFmet"},  // 52
    {"Wood resp corr factor", "unitless", "awr", "RWmet"},  // 53
    {"Min. active Wood C/N", "g C g-1 N", "qWmin", "RWmet"},  // 54
    {"Min. active Root C/N", "g C g-1 N", "qRmin", "RRmet"},  // 55
    {"growth resp coeff", "fraction", "rg", "RFgr"},  // 56
    {"rate of Cl cutoff", "m2 g-1 C", "sL", "fL"},  // 57
    {"Day to begin DD count", "Julian day", "Jddstart", "Pf"},  // 58
    {"Degree day fol start", "oC day", "DDfstart", "Pf"},  // 59
    {"full canopy degree day", "oC day", "DDfstop", "Pf"},  // 60
    {"Earliest Litter Start", "Julian Day", "JlambdaStart", "Pf"},  // 61
    {"Crit Temp for Fol fall", "oC", "TacrF", "Pf"},  // 62
    {"Duration fol senes", "days", "DsensF", "Pf"},  // 63
    {"Degree day wood start", "oC day", "DDwstart", "Pw"},  // 64
    {"Degree day wood stop", "oC day", "DDwstop", "Pw"},  // 65
    {"Crit Temp for Wood fall", "oC", "TacrW", "Pw"},  // 66
    {"Duration wood senes", "days", "DsensW", "Pw"},  // 67
    {"Degree day root start", "oC day", "DDrstart", "Pr"},  // 68
    {"Degree day root stop", "oC day", "DDrstop", "Pr"},  // 69
    {"Crit Temp for Root fall", "oC", "TacrR", "Pr"},  // 70
    {"Duration Root senes", "days", "DsensR", "Pr"},  // 71
    {"Optimum labile C:N", "g C g-1 N", "qLopt", "Af"},  // 72
    {"allocation responsiveness", "unitless", "thetaG", "Af"},  // 73
    {"Foliage growth rate", "day-1", "gf", "Gcf"},  // 74
    {"Fol. N growth parameter", "unitless", "bGf", "Gcf"},  // 75
    {"Fol. growth sensitivity", "unitless", "epsilonF", "Gcf"},  // 76
    {"Sapwood growth rate", "day-1", "gSW", "Gcsw"},  // 77
    {"Sapwood N growth par", "unitless", "bGsw", "Gcsw"},  // 78
    {"Sapwood growth sensitivity", "unitless", "epsilonW", "Gcsw"},  // 79
    {"Heartwood growth rate", "day-1", "gHW", "Gchw"},  // 80
    {"Root growth rate", "day-1", "gr", "Gcr"},  // 81
    {"Root N growth parameter", "unitless", "bGr", "Gcr"},  // 82
    {"Root growth sensitivity", "unitless", "epsilonR", "Gcr"},  // 83
    {"fol drought litter rate", "day-1", "alambdaFD", "lambdaCFD"},  // 84
    {"root drought litter rate", "day-1", "alambdaRD", "lambdaCFD"},  // 85
    {"Drought avail H2O", "fraction", "Awd", "lambdaCFD"},  // 86
    {"F litter rate", "day-1", "alambdaF", "lambdaCFs"},  // 87
    {"F Litter exp", "unitless", "sigmaLambdaF", "lambdaCFs"},  // 88
    {"Min. overwinter foliage", "g C m-2", "Cfo", "lambdaCFs"},  // 89
    {"W litter rate", "day-1", "alambdaW", "lambdaCSWs"},  // 90
    {"W litter exp", "unitless", "sigmaLambdaW", "lambdaCSWs"},  // 91
    {"Min. overwinter wood", "g C m-2", "Cwo", "lambdaCSWs"},  // 92
    {"R litter rate", "day-1", "alambdaR", "lambdaCRs"},  // 93
    {"R litter exp", "unitless", "sigmaLambdaR", "lambdaCRs"},  // 94
    {"Min. overwinter root", "g C m-2", "Cro", "lambdaCRs"},  // 95
    {"Q10 for decomp", "unitless", "Q10XI", "rSm"},  // 96
    {"Decomp H2O skewness", "unitless", "sigmaXi", "rSm"},  // 97
    {"Decomp opt available H2O", "unitless", "Awxiopt", "rSm"},  // 98
    {"Decomp H2O breadth", "unitless", "Jxib", "rSm"},  // 99
    {"Fcse rate const", "day-1", "aSE", "FCSE"},  // 100
    {"Fcei rate const", "day-1", "aEI", "FCEI"},  // 101
    {"Fcie rate const", "day-1", "aIE", "FCIE"},  // 102
    {"Fcih rate const", "day-1", "aIH", "FCIH"},  // 103
    {"resp efficiency", "fraction", "beta", "RE"},  // 104
    {"Humus resp rate", "day-1", "aH", "RH"},  // 105
    {"Na mineralization rate", "day-1", "aA", "MNA"},  // 106
    {"opt humus C:N ratio", "g C g-1 N", "qShopt", "FNAH"},  // 107
    {"max NH4 imm rate", "day-1", "VINH4max", "INH4"},  // 108
    {"1/2 sat for NH4 imm", "umol N L-1 H2O", "kINH4", "INH4"},  // 109
    {"max NO3 imm rate", "day-1", "VINO3max", "INO3"},  // 110
    {"1/2 sat for NO3 imm", "umol N L-1 H2O", "kINO3", "INO3"},  // 111
    {"nitr. rate", "gN LH2O umol-1N m-2 day-1", "aNtri", "Fntri"},  // 112
};

}  // namespace fex::tables
