// The program's resource ids: templates, controls, strings and commands,
// named once. The numbers are those of the templates (res/templates/*.json)
// and the string table (res/strings.json); a test checks every name below
// against them.
//
// Prefixes: IDD_ a dialog or form template, IDC_ a control of one template
// (the same number may name other controls in other templates), IDS_ a
// string, ID_ a command (a menu item or accelerator), IDR_ the resource
// bundle 128 (menu, accelerators, icon and template string share it),
// IDB_ a picture.
#pragma once

namespace tervane {

// Templates and bundles.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_QUADREL_FORM = 101;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDD_DISCLAIMER = 134;
inline constexpr int IDD_NO_CONVERGENCE = 135;
inline constexpr int IDD_CONTACT_RATIO = 136;
inline constexpr int IDD_INSTRUCTIONS = 139;
inline constexpr int IDD_MAX_SOLUTIONS = 145;
inline constexpr int IDD_CALC_STOPPED = 146;
inline constexpr int IDB_GEARS = 163;

// Buttons every dialog has.
inline constexpr int IDC_OK = 1;
inline constexpr int IDC_CANCEL = 2;

// The main form, template 101: the top band.
inline constexpr int IDC_CONFIG_COMBO = 1231;
inline constexpr int IDC_TARGET_LABEL = 1062;
inline constexpr int IDC_TARGET = 1060;
inline constexpr int IDC_RANGE_LABEL = 1145;
inline constexpr int IDC_RANGE = 1064;
inline constexpr int IDC_MAX_SOLUTIONS_LABEL = 1171;
inline constexpr int IDC_MAX_SOLUTIONS = 1154;

// The gear band: legends, labels and the six gears.
inline constexpr int IDC_GEAR_GROUP = 1181;
inline constexpr int IDC_MIN_LEGEND = 1179;
inline constexpr int IDC_MAX_LEGEND = 1180;
inline constexpr int IDC_LABEL_PINION = 1090;           // "N1 = Pinion"
inline constexpr int IDC_LABEL_N2_OUTPUT = 1186;        // "N2 = Output"
inline constexpr int IDC_LABEL_FIRST_COMPOUND = 1091;   // "First Compound"
inline constexpr int IDC_LABEL_SECOND_COMPOUND = 1092;  // "Second Compound"
inline constexpr int IDC_LABEL_N6_OUTPUT = 1093;        // "N6 = Output Gear"
inline constexpr int IDC_LABEL_N2 = 1182;
inline constexpr int IDC_LABEL_N5 = 1185;
inline constexpr int IDC_LABEL_N3 = 1183;
inline constexpr int IDC_LABEL_N4 = 1184;
inline constexpr int IDC_LABEL_N4_OUTPUT = 1187;  // "N4 = Output"

inline constexpr int IDC_MIN_N1 = 1106;
inline constexpr int IDC_MIN_N2 = 1108;
inline constexpr int IDC_MIN_N3 = 1109;
inline constexpr int IDC_MIN_N4 = 1110;
inline constexpr int IDC_MIN_N5 = 1112;
inline constexpr int IDC_MIN_N6 = 1113;
inline constexpr int IDC_MAX_N1 = 1099;
inline constexpr int IDC_MAX_N2 = 1102;
inline constexpr int IDC_MAX_N3 = 1103;
inline constexpr int IDC_MAX_N4 = 1104;
inline constexpr int IDC_MAX_N5 = 1105;
inline constexpr int IDC_MAX_N6 = 1098;
inline constexpr int IDC_PROFILE_N1 = 1042;
inline constexpr int IDC_PROFILE_N2 = 1043;
inline constexpr int IDC_PROFILE_N3 = 1044;
inline constexpr int IDC_PROFILE_N4 = 1052;
inline constexpr int IDC_PROFILE_N5 = 1046;
inline constexpr int IDC_PROFILE_N6 = 1045;
inline constexpr int IDC_SPIN_N1 = 1041;
inline constexpr int IDC_SPIN_N2 = 1055;
inline constexpr int IDC_SPIN_N3 = 1058;
inline constexpr int IDC_SPIN_N4 = 1057;
inline constexpr int IDC_SPIN_N5 = 1056;
inline constexpr int IDC_SPIN_N6 = 1059;

// The profile's results.
inline constexpr int IDC_REDUCTION_LABEL = 1063;  // "Reduction Shown Above"
inline constexpr int IDC_REDUCTION = 1061;
inline constexpr int IDC_DIFFERENCE_LABEL = 1095;
inline constexpr int IDC_DIFFERENCE = 1094;
inline constexpr int IDC_VIEW_ALL = 1149;  // hidden, never shown

// The solution band.
inline constexpr int IDC_HEADING_N3 = 1188;
inline constexpr int IDC_HEADING_N4 = 1189;
inline constexpr int IDC_HEADING_N5 = 1190;
inline constexpr int IDC_HEADING_N6 = 1191;
inline constexpr int IDC_SOLUTION_LIST = 1156;
inline constexpr int IDC_SOLVE = 1049;
inline constexpr int IDC_FOUND_LABEL = 1173;
inline constexpr int IDC_SOLUTIONS_FOUND = 1155;
inline constexpr int IDC_CONTACT_RATIO_BUTTON = 1146;
inline constexpr int IDC_PROGRESS_LABEL = 1170;
inline constexpr int IDC_PROGRESS = 1169;
inline constexpr int IDC_ALT_HINT = 1192;  // "PRESS "ALT" KEY TO TERMINATE CALCULATION"

// The contact ratio calculator, template 136.
inline constexpr int IDC_CR_CALCULATE = 1006;
inline constexpr int IDC_CR_PITCH = 1009;
inline constexpr int IDC_CR_MODULE = 1010;
inline constexpr int IDC_CR_TOOTH_SIZE = 1018;
inline constexpr int IDC_CR_TEETH1 = 1014;
inline constexpr int IDC_CR_TEETH2 = 1015;
inline constexpr int IDC_CR_CENTER_DISTANCE = 1016;
inline constexpr int IDC_CR_CONTACT_RATIO = 1011;
inline constexpr int IDC_CR_PITCH_DIAMETER1 = 1002;
inline constexpr int IDC_CR_PITCH_DIAMETER2 = 1013;
inline constexpr int IDC_CR_OUTER_RADIUS1 = 1008;
inline constexpr int IDC_CR_OUTER_RADIUS2 = 1019;
inline constexpr int IDC_CR_BASE_RADIUS1 = 1012;
inline constexpr int IDC_CR_BASE_RADIUS2 = 1020;
inline constexpr int IDC_CR_PRESSURE_ANGLE = 1040;
inline constexpr int IDC_CR_FIRST_GEAR_LABEL = 1038;
inline constexpr int IDC_CR_SECOND_GEAR_LABEL = 1039;
inline constexpr int IDC_CR_CONTACT_RATIO_LABEL = 1000;
inline constexpr int IDC_CR_CENTER_DISTANCE_LABEL = 1001;
inline constexpr int IDC_CR_PRESSURE_ANGLE_LABEL = 1005;
inline constexpr int IDC_CR_TEETH_LABEL = 1003;
inline constexpr int IDC_CR_PITCH_DIAMETER_LABEL = 1021;
inline constexpr int IDC_CR_OUTER_RADIUS_LABEL = 1023;
inline constexpr int IDC_CR_BASE_RADIUS_LABEL = 1024;

// The outcome dialogs' texts (templates 135, 145, 146).
inline constexpr int IDC_NO_CONVERGENCE_TEXT = 1089;
inline constexpr int IDC_MAX_SOLUTIONS_TEXT = 1173;
inline constexpr int IDC_MAX_SOLUTIONS_TRY1 = 1179;
inline constexpr int IDC_MAX_SOLUTIONS_TRY2 = 1176;
inline constexpr int IDC_MAX_SOLUTIONS_TRY3 = 1177;
inline constexpr int IDC_MAX_SOLUTIONS_TRY4 = 1178;
inline constexpr int IDC_CALC_STOPPED_TEXT1 = 1209;
inline constexpr int IDC_CALC_STOPPED_TEXT2 = 1210;

// Strings.
inline constexpr int IDS_SOCKETS_INIT_FAILED = 104;
inline constexpr int IDS_DOC_TEMPLATE = IDR_MAINFRAME;  // seven fields, newline-separated
inline constexpr int IDS_LIST_TIP = 50000;              // "Double-Click to have ..."
inline constexpr int IDS_RANGE_TIP = 50001;
inline constexpr int IDS_APP_TITLE = 57344;  // "Velmora": caption of every message box
inline constexpr int IDS_IDLE_MESSAGE = 57345;
inline constexpr int IDS_HELP_MODE_MESSAGE = 57346;
inline constexpr int IDS_PROFILE_TIP = 61447;
inline constexpr int IDS_MIN_BELOW_TIP = 61448;
inline constexpr int IDS_MIN_ABOVE_TIP = 61449;
inline constexpr int IDS_MAX_BELOW_TIP = 61450;
inline constexpr int IDS_MAX_ABOVE_TIP = 61451;
inline constexpr int IDS_MAX_SOLUTIONS_TIP = 61452;
inline constexpr int IDS_SOLUTIONS_FOUND_TIP = 61453;
inline constexpr int IDS_REDUCTION_TIP = 61454;
inline constexpr int IDS_TARGET_TIP = 61455;
inline constexpr int IDS_DIFFERENCE_TIP = 61456;
inline constexpr int IDS_SOLVE_TIP = 61458;
inline constexpr int IDS_MAX_LEGEND_TIP = 61459;
inline constexpr int IDS_MIN_LEGEND_TIP = 61460;
inline constexpr int IDS_CONFIG_TIP = 61461;

// Commands; each has its status-bar prompt as the string of the same id
// where the string table holds one.
inline constexpr int ID_INSTRUCTIONS = 32773;
inline constexpr int ID_VIEW_GEAR_TRAIN = 32774;        // View, "Gear Train..."
inline constexpr int ID_FILE_EXPORT_SOLUTIONS = 32775;  // File, "Export Solutions..."
inline constexpr int ID_VIEW_CHANGE_GEARS = 32776;      // View, "Change Gears..."
inline constexpr int ID_VIEW_CLOCK = 32777;             // View, "Clock..."
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT = 57607;
// The recent-file list's four entries on the File menu.
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_FILE_MRU_FILE4 = 57619;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_FINDER = 57667;
inline constexpr int ID_CONTEXT_HELP = 57669;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_DEFAULT_HELP = 57671;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;

// System menu commands (their prompts are in the string table).
inline constexpr int ID_SC_SIZE = 61184;
inline constexpr int ID_SC_MOVE = 61185;
inline constexpr int ID_SC_MINIMIZE = 61186;
inline constexpr int ID_SC_MAXIMIZE = 61187;
inline constexpr int ID_SC_CLOSE = 61190;
inline constexpr int ID_SC_RESTORE = 61202;

// The status bar and its key-state indicators.
inline constexpr int ID_STATUS_BAR = 59393;
inline constexpr int ID_INDICATOR_EXT = 59136;
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;
inline constexpr int ID_INDICATOR_OVR = 59140;
inline constexpr int ID_INDICATOR_REC = 59141;

}  // namespace tervane
