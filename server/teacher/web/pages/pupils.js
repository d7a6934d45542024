// The pupils: add one, suspend or restore, give a new password (shown once), print cards.
import {get, post, query} from '../api.js';
import {h} from '../dom.js';
import {errorText, t} from '../i18n.js';

function passwordNotice(account, password) {
  return h('div', {class: 'notice success', role: 'status', id: 'new-password'},
    t('pupils.new_password', {account}), ' ', h('code', {class: 'secret'}, password));
}

function addForm(session, classId, shown, reload) {
  const account = h('input', {id: 'new-account', required: true, maxlength: 256, autocomplete: 'off'});
  const name = h('input', {id: 'new-name', maxlength: 256, autocomplete: 'off'});
  const klass = h('select', {id: 'new-class'},
    session.whole_school ? h('option', {value: ''}, t('pupils.no_class')) : null,
    session.classes.map((c) => h('option', {value: c.id, selected: String(c.id) === classId}, c.name)));
  const form = h('form', {class: 'filters', onsubmit: async (event) => {
    event.preventDefault();
    try {
      const reply = await post('pupils', {account: account.value.trim(), name: name.value.trim(),
                                          class_id: klass.value ? Number(klass.value) : null});
      await reload();
      shown(passwordNotice(reply.account, reply.password));
    } catch (error) {
      shown(h('p', {class: 'notice error', role: 'alert'}, errorText(error)));
    }
  }},
  h('div', {}, h('label', {for: 'new-account'}, t('pupils.account')), account),
  h('div', {}, h('label', {for: 'new-name'}, t('pupils.name')), name),
  h('div', {}, h('label', {for: 'new-class'}, t('pupils.class')), klass),
  h('button', {type: 'submit'}, t('pupils.add')));
  return form;
}

function pupilRow(pupil, shown, reload) {
  const act = async (work) => {
    try {
      await work();
    } catch (error) {
      shown(h('p', {class: 'notice error', role: 'alert'}, errorText(error)));
    }
  };
  return h('tr', {class: pupil.suspended ? 'suspended' : ''},
    h('td', {}, pupil.class),
    h('td', {}, h('a', {href: `#/pupil/${pupil.id}`}, pupil.account)),
    h('td', {}, pupil.name),
    h('td', {}, pupil.suspended ? t('pupils.suspended') : t('pupils.active')),
    h('td', {class: 'actions'},
      h('button', {type: 'button', class: 'quiet', onclick: () => act(async () => {
        await post(`pupils/${pupil.id}/suspended`, {suspended: !pupil.suspended});
        await reload();
      })}, pupil.suspended ? t('pupils.restore') : t('pupils.suspend')),
      h('button', {type: 'button', class: 'quiet', onclick: () => act(async () => {
        if (!confirm(t('pupils.confirm_reset', {account: pupil.account}))) return;
        const reply = await post(`pupils/${pupil.id}/password`);
        shown(passwordNotice(pupil.account, reply.password));
      })}, t('pupils.reset'))));
}

export async function showPupils(view, session, q) {
  const classId = q.get('class') || '';
  const message = h('div', {'aria-live': 'polite'});
  const shown = (element) => message.replaceChildren(element);
  const body = h('tbody');
  const reload = async () => {
    const list = await get('pupils' + query({class: classId}));
    body.replaceChildren(...list.pupils.map((p) => pupilRow(p, shown, reload)));
  };
  await reload();
  const filter = h('select', {id: 'class', onchange: (event) => {
    location.hash = '#/pupils' + query({class: event.target.value});
  }}, h('option', {value: ''}, t('filter.all_classes')),
  session.classes.map((c) => h('option', {value: c.id, selected: String(c.id) === classId}, c.name)));
  view.replaceChildren(
    h('div', {class: 'title-row'}, h('h1', {}, t('pupils.title')),
      h('a', {class: 'button', id: 'cards', href: '#/cards' + query({class: classId})}, t('pupils.cards'))),
    h('p', {}, h('label', {for: 'class'}, t('filter.class') + ' '), filter),
    addForm(session, classId, shown, reload), message,
    h('table', {class: 'list'},
      h('thead', {}, h('tr', {}, ['pupils.class', 'pupils.account', 'pupils.name', 'pupils.status', 'pupils.actions']
        .map((key) => h('th', {scope: 'col'}, t(key))))),
      body));
}
