#include "solver/modal_constants.h"
#include "solver/section_network.h"

// The modal tables of the current frequency point, module-level for the life of the program.
ModalTable Gamma;
ModalTable WaveImpedance;
ModalTable AsymptoticAdmittance;
ModalTable SectionZ11;
ModalTable SectionZ12;
ModalTable SectionZ22;
