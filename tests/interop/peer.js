// The XMind SDK as our peer.
//   node peer.js make FILE      writes a workbook made with the SDK
//   node peer.js read FILE      checks the native JSON (stdin) our import made of it
//   node peer.js export FILE    checks a workbook our export wrote
//   node peer.js again FILE     checks the peer's workbook after our import and export
'use strict';
const fs = require('fs');
const path = require('path');
const assert = require('assert/strict');
const { Workbook, Topic, Marker, Zipper } = require('xmind');
const Core = require('xmind-model');
const JSZip = require('jszip');

const marker = new Marker();

async function make(file) {
  const wb = new Workbook();
  const [first, second] = wb.createSheets([{ s: 'Erste Map', t: 'Zentrum' }, { s: 'Zweite Map', t: 'Zwei' }]);
  const t = new Topic({ sheet: wb.getSheet(first.id) });
  t.add({ title: 'Kinder' }).on(t.cid('Kinder'))
    .marker(marker.priority('2')).marker(marker.priority('1'))
    .marker(marker.flag('red')).marker(marker.star('blue'))
    .addLabel('eins').addLabel('zwei')
    .note('Notiz\nzweite Zeile');
  const kinder = t.find(t.cid('Kinder'));
  kinder.addHref('https://example.org');
  t.add({ title: 'Enkel 1' }).on(t.cid('Enkel 1')).marker(marker.task('half')).marker(marker.smiley('laugh'));
  t.on(t.cid('Kinder')).add({ title: 'Enkel 2' }).on(t.cid('Enkel 2'))
    .marker(marker.symbol('right')).marker(marker.symbol('wrong'));
  kinder.collapseTopic();
  t.on().add({ title: 'Leer gefaltet' }).on(t.cid('Leer gefaltet'))
    .marker(marker.symbol('exclam')).marker(marker.symbol('attention')).marker(marker.task('3oct'));
  t.find(t.cid('Leer gefaltet')).collapseTopic();
  const root = wb.getSheet(first.id).getRootTopic();
  const frei = root.addChildTopic({ title: 'Frei' }, { type: 'detached' });
  frei.addMarker(marker.smiley('cry'));
  const sheet = wb.getSheet(first.id);
  sheet.addRelationship({ end1Id: kinder.getId(), end2Id: frei.getId(), title: 'verbunden' });
  sheet.addRelationship({ end1Id: t.cid('Enkel 1'), end2Id: t.cid('Enkel 2') });

  const t2 = new Topic({ sheet: wb.getSheet(second.id) });
  t2.add({ title: 'B' }).on(t2.cid('B')).marker(marker.people('red')).marker(marker.priority('7'));
  // An end on the other sheet: our import drops it.
  wb.getSheet(second.id).addRelationship({ end1Id: t2.cid('B'), end2Id: kinder.getId(), title: 'quer' });

  const zipper = new Zipper({ path: path.dirname(file), workbook: wb, filename: path.basename(file, '.xmind') });
  assert.ok(await zipper.save(), 'Zipper.save failed');
}

// Our document as nested {text, …, children} per sheet, relations by topic text.
function tree(sheet) {
  const node = (id) => {
    const t = sheet.topics[String(id)];
    return { text: t.text, note: t.note, markers: t.markers, labels: t.labels, link: t.link,
             collapsed: t.collapsed, children: t.children.map(node) };
  };
  return {
    title: sheet.title,
    root: node(sheet.root),
    relations: sheet.relations.map(r => [sheet.topics[r.from].text, sheet.topics[r.to].text, r.label]),
  };
}

const leaf = (text, extra = {}) =>
  Object.assign({ text, note: '', markers: [], labels: [], link: '', collapsed: false, children: [] }, extra);

function read(json) {
  const doc = JSON.parse(json);
  assert.equal(doc.sheets.length, 2);
  assert.equal(doc.active, 0);
  assert.deepEqual(tree(doc.sheets[0]), {
    title: 'Erste Map',
    root: leaf('Zentrum', { children: [
      leaf('Kinder', {
        note: 'Notiz\nzweite Zeile', markers: ['prio-1', 'flag-red', 'star-blue'], labels: ['eins', 'zwei'],
        link: 'https://example.org', collapsed: true,
        children: [leaf('Enkel 1', { markers: ['task-50', 'emo-laugh'] }),
                   leaf('Enkel 2', { markers: ['sym-check', 'sym-cross'] })] }),
      leaf('Leer gefaltet', { markers: ['task-25', 'sym-exclam', 'emo-warn'] }),
      leaf('Frei', { markers: ['emo-sad'] }),
    ] }),
    relations: [['Kinder', 'Frei', 'verbunden'], ['Enkel 1', 'Enkel 2', '']],
  });
  assert.deepEqual(tree(doc.sheets[1]), {
    title: 'Zweite Map', root: leaf('Zwei', { children: [leaf('B', { markers: ['prio-6'] })] }), relations: [],
  });
}

const MAPPED = {
  'prio-1': 'priority-1', 'prio-2': 'priority-2', 'prio-3': 'priority-3', 'prio-4': 'priority-4',
  'prio-5': 'priority-5', 'prio-6': 'priority-6', 'task-0': 'task-start', 'task-25': 'task-quarter',
  'task-50': 'task-half', 'task-75': 'task-3quar', 'task-100': 'task-done',
  'flag-red': 'flag-red', 'flag-orange': 'flag-orange', 'flag-yellow': 'flag-yellow', 'flag-green': 'flag-green',
  'flag-blue': 'flag-blue', 'flag-purple': 'flag-purple', 'star-red': 'star-red', 'star-orange': 'star-orange',
  'star-yellow': 'star-yellow', 'star-green': 'star-green', 'star-blue': 'star-blue', 'star-purple': 'star-purple',
  'sym-check': 'symbol-right', 'sym-cross': 'symbol-wrong', 'sym-question': 'symbol-question',
  'sym-exclam': 'symbol-exclam', 'sym-info': 'symbol-info', 'sym-plus': 'symbol-plus', 'sym-minus': 'symbol-minus',
  'sym-pause': 'symbol-pause', 'emo-smile': 'smiley-smile', 'emo-laugh': 'smiley-laugh',
  'emo-neutral': 'smiley-boring', 'emo-sad': 'smiley-cry', 'emo-angry': 'smiley-angry',
  'emo-surprise': 'smiley-surprise', 'emo-bulb': 'other-lightbulb', 'emo-pin': 'symbol-pin',
  'emo-clock': 'other-clock', 'emo-phone': 'other-phone', 'emo-mail': 'other-email', 'emo-person': 'other-people',
  'emo-lock': 'other-lock', 'emo-warn': 'symbol-attention', 'emo-calendar': 'other-calendar',
};

async function exported(file) {
  const zip = await JSZip.loadAsync(fs.readFileSync(file));
  assert.deepEqual(Object.keys(zip.files), ['content.json', 'metadata.json', 'manifest.json']);
  const content = JSON.parse(await zip.file('content.json').async('string'));
  assert.deepEqual(JSON.parse(await zip.file('metadata.json').async('string')),
                   { creator: { name: 'Zindrel:Mind', version: '1.0' } });
  assert.deepEqual(JSON.parse(await zip.file('manifest.json').async('string')),
                   { 'file-entries': { 'content.json': {}, 'metadata.json': {} } });
  // The SDK's bundled schema wants labels as one string, which rejects the
  // SDK's own workbooks too; every other rule of it (control points on each
  // relationship, ids and ranges of boundaries, …) our export must meet.
  const checked = Core.validator(content);
  assert.deepEqual((checked.errors || []).filter(e => !e.dataPath.endsWith('.labels')).map(e => [e.dataPath, e.message]), []);
  // Read back through the peer's own model, as XMind would.
  const wb = new Core.Workbook(content);
  const sheets = wb.getSheets();
  assert.equal(sheets.length, 2);
  assert.deepEqual(content.map(s => [s.class, s.id, s.rootTopic.class, s.rootTopic.id]),
                   [['sheet', 'mm0sheet', 'topic', 'mm0t00000001'], ['sheet', 'mm1sheet', 'topic', 'mm1t00000001']]);
  const root = sheets[0].getRootTopic();
  assert.equal(root.getTitle(), 'Wurzel');
  assert.equal(content[0].rootTopic.structureClass, 'org.xmind.ui.map.unbalanced');
  const [all, details] = root.getChildrenByType(['attached']);
  assert.equal(all.getTitle(), 'Alle Marker');
  const markers = all.getChildrenByType(['attached']).map(t => [t.getTitle(), t.getMarkers().map(m => m.toJSON().markerId)]);
  assert.deepEqual(markers, Object.entries(MAPPED).map(([ours, theirs]) => [ours, [theirs]]));
  assert.equal(details.getTitle(), 'Details');
  assert.deepEqual(details.getLabels(), ['a', '📅 07.03.2025']);
  assert.equal(details.getHref(), 'https://example.org');
  assert.equal(details.isFolded(), true);
  assert.equal(details.getNotes().toJSON().plain.content, 'Notiz\nzweite Zeile');
  assert.equal(details.getChildrenByType(['attached'])[0].getTitle(), 'Kind');
  const relations = sheets[0].getRelationships().map(r => { const j = r.toJSON(); return [j.end1Id, j.end2Id, j.title]; });
  const kind = details.getChildrenByType(['attached'])[0].getId();
  assert.deepEqual(relations, [[details.getId(), kind, 'mit Titel'], [all.getId(), details.getId(), '']]);
  assert.equal(sheets[1].getRootTopic().getTitle(), 'Zwei');
  assert.equal(content[1].relationships, undefined);
  // Markers of XMind's own that we have no counterpart for go back unchanged,
  // boundaries sit on the parent of their branch.
  assert.deepEqual(details.getMarkers().map(m => m.toJSON().markerId), ['people-red', 'c_simbol-custom']);
  assert.deepEqual(content[0].rootTopic.boundaries.map(b => [b.range, b.title]), [['(1,1)', 'Rahmen']]);
}

// Our import and export of the peer's workbook: its markers come back,
// including those we only keep.
async function again(file) {
  const zip = await JSZip.loadAsync(fs.readFileSync(file));
  const content = JSON.parse(await zip.file('content.json').async('string'));
  const b = content[1].rootTopic.children.attached[0];
  assert.equal(b.title, 'B');
  assert.deepEqual(b.markers.map(m => m.markerId), ['priority-6', 'people-red']);
}

async function main() {
  const [command, file] = process.argv.slice(2);
  if (command === 'make') await make(file);
  else if (command === 'read') read(fs.readFileSync(0, 'utf8'));
  else if (command === 'export') await exported(file);
  else if (command === 'again') await again(file);
  else throw new Error('usage: peer.js make|read|export|again FILE');
  console.log(`peer ${command}: ok`);
}

main().catch(e => { console.error(e); process.exit(1); });
