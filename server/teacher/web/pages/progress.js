// The class at a glance: pupils down, courses across (grouped by map and place), each cell the
// latest result coloured by its band, with the time spent.
import {get, query} from '../api.js';
import {h, minutes} from '../dom.js';
import {t} from '../i18n.js';
import {filterBar, readFilters} from './filters.js';

function groups(courses) {
  const list = [];
  for (const course of courses) {
    const last = list[list.length - 1];
    if (last && last.point_id === course.point_id) last.span++;
    else list.push({point_id: course.point_id, title: `${course.map} · ${course.point}`, span: 1});
  }
  return list;
}

function cellText(course, cell) {
  return cell.started ? cell.summary.replace(' ✓', '') : '–';
}

function headerRows(courses, filters) {
  const scope = query({class: filters.class, from: filters.from, to: filters.to});
  return h('thead', {},
    h('tr', {class: 'groups'}, h('th', {rowspan: 2, scope: 'col', class: 'pupil-col'}, t('progress.pupil')),
      groups(courses).map((g) => h('th', {colspan: g.span, scope: 'colgroup'}, g.title))),
    h('tr', {}, courses.map((c) => h('th', {scope: 'col', class: 'course', title: c.title},
      h('a', {href: `#/course/${c.id}${scope}`}, c.title),
      h('span', {class: 'type'}, t('type.' + c.type))))));
}

function row(pupil, courses) {
  return h('tr', {class: pupil.suspended ? 'suspended' : ''},
    h('th', {scope: 'row', class: 'pupil-col'},
      h('a', {href: `#/pupil/${pupil.id}`}, pupil.name || pupil.account),
      h('span', {class: 'muted small'}, ` ${pupil.class}`)),
    pupil.cells.map((cell, i) => h('td', {class: `cell band-${cell.band}`,
      title: `${t('band.' + cell.band)}${cell.done ? ' · ' + t('done') : ''}${cell.last_time ? ' · ' + cell.last_time : ''}`},
      h('span', {class: 'value'}, cellText(courses[i], cell), cell.done ? h('span', {class: 'done', 'aria-label': t('done')}, ' ✓') : null),
      cell.seconds ? h('span', {class: 'time'}, minutes(cell.seconds)) : null)));
}

function legend() {
  return h('p', {class: 'legend', 'aria-label': t('legend')},
    ['good', 'fair', 'weak', 'none'].map((band) => h('span', {class: `swatch band-${band}`}, t('band.' + band))),
    h('span', {}, '✓ ' + t('done')), h('span', {}, '0:00 ' + t('progress.time')));
}

export async function showProgress(view, session, q) {
  const filters = readFilters(q);
  const suffix = query(filters);
  const table = await get('progress' + suffix);
  const content = table.pupils.length && table.courses.length
    ? h('div', {class: 'table-wrap', tabindex: 0},
        h('table', {class: 'progress'}, headerRows(table.courses, filters),
          h('tbody', {}, table.pupils.map((p) => row(p, table.courses)))))
    : h('p', {class: 'notice'}, t('progress.none'));
  view.replaceChildren(
    h('div', {class: 'title-row'}, h('h1', {}, t('progress.title')),
      h('a', {class: 'button', id: 'export', href: 'api/progress.csv' + suffix, download: 'progress.csv'},
        t('progress.export'))),
    filterBar(session, filters, '#/progress'), legend(), content);
}
