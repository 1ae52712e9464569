/*
 * Declares the Nature and Demeanor step and the two questions callers may answer beforehand.
 */
#pragma once

#include "record/step.h"
#include "steps/menu_question.h"

namespace nocturne {

void chooseNatureAndDemeanor(Console& console, RandomSource& random, Character& character);

const MenuQuestion& natureQuestion();
const MenuQuestion& demeanorQuestion();

}  // namespace nocturne
