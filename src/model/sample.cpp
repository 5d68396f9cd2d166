// The example map a first start shows: "Projekt Wohnungsumzug" (a house move).
// Dates are relative to today so that one topic is always overdue and two are
// coming up.

#include "model/document.h"

namespace model {

Document Document::sample(Date today) {
    Sheet sheet = Sheet::make("Map 1", "Projekt Wohnungsumzug");
    // Built in this order so that the ids come out as 2 … 14.
    const TopicId planning = sheet.add_child(1, "Planung");
    const TopicId budget = sheet.add_child(planning, "Budget festlegen");
    const TopicId movers = sheet.add_child(planning, "Umzugsfirma vergleichen");
    const TopicId flat = sheet.add_child(1, "Neue Wohnung");
    const TopicId lease = sheet.add_child(flat, "Mietvertrag unterschreiben");
    const TopicId internet = sheet.add_child(flat, "Internet anmelden");
    const TopicId packing = sheet.add_child(1, "Packen");
    const TopicId boxes = sheet.add_child(packing, "Kartons besorgen");
    sheet.add_child(packing, "Keller ausmisten");
    const TopicId offices = sheet.add_child(1, "Behörden");
    const TopicId reregister = sheet.add_child(offices, "Ummelden");
    const TopicId ideas = sheet.add_child(1, "Ideen");
    const TopicId party = sheet.add_child(ideas, "Einweihungsparty");

    sheet.get_mut(1)->note = "Beispiel-Map: Doppelklick bearbeitet ein Thema, Tab fügt ein Unterthema ein, Enter ein Thema daneben.";
    Topic& t_budget = *sheet.get_mut(budget);
    t_budget.markers = {"prio-1"};
    t_budget.date = add_days(today, 3);
    Topic& t_movers = *sheet.get_mut(movers);
    t_movers.markers = {"task-50"};
    t_movers.note = "Drei Angebote einholen.\n- Preis\n- Versicherung\n- Termin";
    Topic& t_lease = *sheet.get_mut(lease);
    t_lease.markers = {"task-100"};
    t_lease.date = add_days(today, -5);
    Topic& t_internet = *sheet.get_mut(internet);
    t_internet.markers = {"sym-question"};
    t_internet.note = "Anbieter vergleichen";
    sheet.get_mut(boxes)->markers = {"flag-orange"};
    Topic& t_register = *sheet.get_mut(reregister);
    t_register.date = add_days(today, 14);
    t_register.markers = {"prio-2"};
    t_register.labels = {"Pflicht"};
    sheet.get_mut(party)->markers = {"emo-bulb"};

    Document doc;
    doc.sheets = {std::move(sheet)};
    return doc;
}

}  // namespace model
