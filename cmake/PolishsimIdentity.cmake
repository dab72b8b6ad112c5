# SPDX-License-Identifier: GPL-3.0-or-later

# Who publishes polishsim and where: every file that names the application's id, its home page
# or its maintainer takes them from here (the desktop file's and the AppStream metainfo's names,
# the metainfo's links, the package's Maintainer and Homepage fields, its copyright file and its
# changelog). debian/control, debian/copyright and debian/changelog spell the maintainer and the
# home page out again; the package test checks that they agree with these. These are stand-ins on the reserved example domain until the project has its own;
# the application id must then be chosen once and never change from one release to the next.
set(POLISHSIM_APP_ID org.example.polishsim)
set(POLISHSIM_HOMEPAGE https://polishsim.example.org)
set(POLISHSIM_MAINTAINER_NAME "polishsim developers")
set(POLISHSIM_MAINTAINER_EMAIL polishsim@example.org)
set(POLISHSIM_MAINTAINER "${POLISHSIM_MAINTAINER_NAME} <${POLISHSIM_MAINTAINER_EMAIL}>")
